/*
 * Tells Alt-held printable keys from typing, so that FieldMemo can ignore them.
 */
#include "field_keys.h"

#include <QKeyEvent>

namespace kelto {

bool TypesNoText(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    // Emptiness is tested first, since front() needs a character to read.
    return !key.text().isEmpty() && key.text().front().isPrint() && (modifiers & Qt::AltModifier)
           && !(modifiers & Qt::ControlModifier);
}

} // namespace kelto
