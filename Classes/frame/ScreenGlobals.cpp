/*
 * Defines the shared screen metrics; until launch both scale factors are 1.
 */
#include "frame/ScreenGlobals.h"

engine::Size g_OriWinSize;
engine::Size g_WinSize;
engine::Vec2 g_WinCenter;
float g_fScaleFactorX = 1.0f;
float g_fScaleFactorY = 1.0f;
float g_fUiCenterY = 0.0f;
engine::Rect g_SafeAreaRect;
int g_iSafeTopY = 0;
int g_iSafeBottomY = 0;
