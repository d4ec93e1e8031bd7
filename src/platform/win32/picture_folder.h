// Where the Windows program finds its pictures when it is started from
// another folder (a shortcut, a Command Prompt elsewhere).
#pragma once

namespace platform {

// Stays in the current folder when it holds both pictures, otherwise enters
// the folder of the .exe when that one does; when neither does, says on
// standard error which folders it looked in and stays.
void enterPictureFolder();

}  // namespace platform
