/*
 * Copies the viewed text into owned, bounded storage.
 */
#include "short_text.h"

namespace kelto {

// substr clamps its count, so shorter texts stay whole.
ShortText::ShortText(std::string_view text)
    : text_(text.substr(0, MaxLength))
{
}

} // namespace kelto
