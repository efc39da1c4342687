#pragma once
// The screen metrics every screen lays itself out by. Written once during launch
// (GameApplication::applicationDidFinishLaunching) and only read afterwards. Main thread only.
#include "engine/core/Geometry.h"

// The engine's window size after the content scale is set and before the design resolution.
extern engine::Size g_OriWinSize;
// The visible window in design points: 320 wide, 480 or more high (exact fit: exactly 320 x 480).
extern engine::Size g_WinSize;
extern engine::Vec2 g_WinCenter;
// Pixels per point on each axis (they differ under exact fit).
extern float g_fScaleFactorX;
extern float g_fScaleFactorY;
// (g_WinSize height - 480) / 2: lifts the 320 x 480 layout to the middle of a taller window.
extern float g_fUiCenterY;
// Never filled: they stay empty and 0.
extern engine::Rect g_SafeAreaRect;
extern int g_iSafeTopY;
extern int g_iSafeBottomY;
