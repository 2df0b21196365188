#pragma once
// The layer's side of the modal-window seams (PlatformDialogs.h).

#include "PlatformDialogs.h"

namespace platform::dlg {

bool TakeMessageBoxAnswer(int& answer);
void RecordMessageBox(const MessageBoxCall& call);
bool TakePopupAnswer(UINT& command);
void RecordPopupMenu(const PopupMenuCall& call);

}  // namespace platform::dlg
