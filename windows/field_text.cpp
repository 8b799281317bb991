/*
 * Turns what an edit control holds into the bytes the sheet keeps. Both readers fetch wide text
 * from the window, replace control characters and finish in ToWindows1252 with
 * ShortText::MaxLength as the bound. One takes the window text in one piece; the other asks for
 * line after line, so that its breaks follow the display.
 */
#include "field_text.h"

#include "charset.h"
#include "sheet.h"
#include "short_text.h"

#include <algorithm>

namespace kelto::win {

namespace {

std::u16string Units(const std::wstring &text)
{
    return std::u16string(text.begin(), text.end());
}

std::wstring WindowText(HWND window)
{
    // The extra character is room for the closing null, which the returned count leaves out, so
    // the resize drops it.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

} // namespace

std::string StoredEditText(HWND edit)
{
    const std::wstring text = WindowText(edit);
    std::wstring line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Stepping over the CR leaves the LF to become the one space: "a\r\nb" gives "a b".
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
            ++i;
        line.push_back(text[i] < 0x20 || text[i] == 0x7f ? L' ' : text[i]);
    }
    return ToWindows1252(Units(line), ShortText::MaxLength);
}

std::string StoredMemoText(HWND memo)
{
    const int count = static_cast<int>(SendMessageW(memo, EM_GETLINECOUNT, 0, 0));
    std::wstring text;
    for (int i = 0; i < count && text.size() < ShortText::MaxLength; ++i) {
        const auto start = SendMessageW(memo, EM_LINEINDEX, static_cast<WPARAM>(i), 0);
        const auto length = static_cast<std::size_t>(SendMessageW(memo, EM_LINELENGTH, static_cast<WPARAM>(start), 0));
        // The caret after a final line break stands on a line of its own
        // that holds nothing: it is not a line of the text.
        if (i == count - 1 && length == 0)
            break;
        // An empty line still needs one character, since line[0] must exist to carry the size.
        std::wstring line(std::max<std::size_t>(length, 1), L'\0');
        line[0] = static_cast<wchar_t>(line.size()); // EM_GETLINE reads the room from the first character
        const auto got = static_cast<std::size_t>(
            SendMessageW(memo, EM_GETLINE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line.data())));
        line.resize(std::min(got, ShortText::MaxLength));
        for (wchar_t &c : line)
            if ((c < 0x20 && c != L'\t') || c == 0x7f)
                c = L' ';
        text += line;
        text += L"\r\n";
    }
    return ToWindows1252(Units(text), ShortText::MaxLength);
}

} // namespace kelto::win
