#pragma once

// Which keys type text into a field.

class QKeyEvent;

namespace kelto {

// Whether the key, pressed in a field, is kept from typing there: a letter,
// digit or sign held with Alt is a command (a button's shortcut, or one that
// nothing answers), never text. Keys such as Backspace with Alt are left to
// the field's own bindings, and Ctrl with Alt to type, as AltGr does on
// keyboards that report it so.
bool TypesNoText(const QKeyEvent &key);

} // namespace kelto
