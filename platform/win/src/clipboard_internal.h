// Internal interface of the clipboard (clipboard.cpp), for the session's start and end.
#pragma once

namespace win {

// Frees the clipboard's data blocks and forgets its owner, its open state and its registered formats.
// interaction_reset() calls it.
void clipboard_reset();

}  // namespace win
