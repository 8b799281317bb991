#pragma once

// How the texts of the windows' fields reach the application sheet: in the
// file's 8-bit character set, at most 255 bytes, single-line texts without
// any line break or other control character.

#include <cstddef>
#include <string>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace kelto {

// The text of a single-line edit as the sheet stores it.
std::string EditText(const QLineEdit &edit);

// The text of a memo as the sheet stores it: its lines in order as the memo
// shows them (a line wrapped at the memo's width counts as two), each
// followed by CR LF, an empty last line not counted. Only the first
// maxBytes bytes are built, however long the memo is.
std::string MemoText(const QPlainTextEdit &memo, std::size_t maxBytes = 255);

// A memo that wraps its text at its own width and takes Enter as a new line.
QPlainTextEdit *NewMemo(QWidget *parent);

} // namespace kelto
