#pragma once

// Which keys type text into a field.

class QKeyEvent;

namespace kelto {

// Whether the key, pressed in a field, is kept from typing there: a key
// held with Alt is a command (a button's shortcut, or one that nothing
// answers), never text. Ctrl with Alt is left to type, as AltGr does on
// keyboards that report it so.
bool TypesNoText(const QKeyEvent &key);

} // namespace kelto
