#pragma once
// The input system's life cycle, seen from the platform and the
// application: started with the platform, activated and deactivated with the
// window, switched off and on again with the display. The platform's script
// side (platform/inputFunctions.cpp) holds the input manager, the
// activation state and the device preferences; the backend supplies the
// keyboard layout, the clipboard and bringing the window forward.
#include <string>
#include <string_view>

namespace Platform
{
// ---- the script side ----------------------------------------------------------------
/// Prints the "Input Init:" block: creates and enables the manager (binding
/// the $pref::Input::*Enabled variables) or reports that input is off, and
/// builds the keyboard layout's character table.
void startInput();
/// Deletes the manager (every device unacquired and deleted).
void shutdownInput();
/// On gaining the window: acquires the device classes the preferences ask
/// for when $enableDirectInput is set (the mouse only in full screen).
void activateInput();
/// On losing the window: unacquires every device.
void deactivateInput();
/// Re-enumerates the devices of a disabled manager / deletes them.
void enableInput();
void disableInput();
/// The display lost the window: input deactivated, then disabled.
void suspendInput();
/// The display is back: input enabled, then reactivated.
void resumeInput();
bool inputIsActive();
bool inputIsEnabled();

// ---- the backend ------------------------------------------------------------------
/// Brings the window forward and activates input as its activation would.
void reactivateInput();
/// Fills the character table from the current keyboard layout.
void installKeyboardLayout();
/// The clipboard's text as Windows-1252 bytes (characters the code page
/// lacks become "?"); empty when it holds no text.
std::string readClipboard();
/// Puts Windows-1252 text on the clipboard; false when it cannot.
bool writeClipboard(std::string_view text);
} // namespace Platform
