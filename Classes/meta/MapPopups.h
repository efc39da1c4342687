#pragma once
// The popups the world map owns: settings (OptionPopup), game services (GamecenterPopup), the help
// pages (HelpView) and the cloud save or load confirmation (CloudPopup).
#include "meta/CloudPopup.h"
#include "meta/GamecenterPopup.h"
#include "meta/HelpView.h"
#include "meta/OptionPopup.h"
