/*
 * Holds the log text with CR LF breaks, with running counts of its characters and of its last
 * line's length. Because of these counts an add does not rescan the whole text. addLine drops the
 * oldest whole lines when the limit would be reached, while addText empties the log instead. Each
 * returns a Change that tells the window to show the text anew, or what to drop and append. append
 * updates the counts from the piece alone; recount rescans after the text is replaced.
 */
#include "app/bars/InfoLogText.h"

#include <algorithm>
#include <climits>

namespace kzev {

namespace {

constexpr std::string_view LineBreak = "\r\n";

// Bytes 10xxxxxx continue a UTF-8 character, so counting the other bytes counts characters:
// two-byte "é" counts as one.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

int characterCount(std::string_view text)
{
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return !isContinuationByte(c); }));
}

/** Lone LF or CR become CR LF, so the log holds one kind of line break. */
std::string normalised(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // "a\rb", "a\nb" and "a\r\nb" all become "a\r\nb".
        if (c == '\r') {
            out += LineBreak;
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += LineBreak;
        } else {
            out += c;
        }
    }
    return out;
}

/** Returns the last characters of the text, at most count of them. */
std::string lastCharacters(const std::string& text, int count)
{
    if (count <= 0)
        return {};
    std::size_t start = text.size();
    int taken = 0;
    // The loop walks back over lead bytes, so it never starts inside a character.
    while (start > 0 && taken < count) {
        --start;
        if (!isContinuationByte(text[start]))
            ++taken;
    }
    return text.substr(start);
}

} // namespace

// The limit is at least 1, so limit - 1 is never negative.
InfoLogText::InfoLogText(int limit)
    : m_limit(std::max(limit, 1))
{
}

void InfoLogText::append(const std::string& piece)
{
    m_text += piece;
    m_length += characterCount(piece);
    const auto lastBreak = piece.rfind(LineBreak);
    if (lastBreak == std::string::npos)
        m_lineLength += characterCount(piece);
    else
        m_lineLength = characterCount(std::string_view(piece).substr(lastBreak + LineBreak.size()));
}

void InfoLogText::recount()
{
    m_length = characterCount(m_text);
    const auto lastBreak = m_text.rfind(LineBreak);
    m_lineLength = lastBreak == std::string::npos
        ? m_length
        : characterCount(std::string_view(m_text).substr(lastBreak + LineBreak.size()));
}

InfoLogText::Change InfoLogText::addLine(std::string_view text)
{
    // The break goes before the text, so the log never ends with a break and addText continues the
    // new line.
    std::string piece = std::string(LineBreak) + normalised(text);
    const int needed = characterCount(piece);
    // Limit 10, length 5, piece "\r\nabc" (5 characters): 5 + 5 is not below 10, so old lines must
    // go.
    if (m_length + needed < m_limit) {
        append(piece);
        return { false, 0, piece };
    }
    // Full: the oldest whole lines go first, so the newest lines are never lost. Only what is dropped is
    // counted and handed to the window, so a line costs the same however long the log has been full.
    if (needed >= m_limit) {
        m_text = lastCharacters(piece, m_limit - 1);
        recount();
        return { true, 0, {} };
    }
    std::size_t cut = 0;
    int dropped = 0;
    int droppedLines = 0;
    // Text "ab\r\ncd" (6), needed 5, limit 10: 11 ≥ 10, so "ab\r\n" (4) is dropped; 2 + 5 = 7
    // fits, so droppedLines is 1.
    while (m_length - dropped + needed >= m_limit) {
        const auto next = m_text.find(LineBreak, cut);
        // With no break left the log is one line, and the new line replaces all of it.
        if (next == std::string::npos) {
            m_text = piece;
            recount();
            return { true, 0, {} };
        }
        const std::size_t end = next + LineBreak.size();
        dropped += characterCount(std::string_view(m_text).substr(cut, end - cut));
        ++droppedLines;
        cut = end;
    }
    m_text.erase(0, cut);
    m_length -= dropped;
    append(piece);
    return { false, droppedLines, piece };
}

InfoLogText::Change InfoLogText::addText(std::string_view text, int lineCapacity)
{
    std::string piece = normalised(text);
    const int needed = characterCount(piece);
    // The two extra characters reserve the break that follows a line already past the capacity.
    const bool breakAfter = m_lineLength > lineCapacity;
    Change change;
    if (m_length + needed + (breakAfter ? 2 : 0) >= m_limit) {
        m_text.clear();
        recount();
        change.reset = true;
        if (needed >= m_limit)
            piece = lastCharacters(piece, m_limit - 1);
    }
    if (m_lineLength > lineCapacity)
        piece += LineBreak;
    append(piece);
    // After a reset the window shows text() anew, so nothing is handed over to append.
    if (!change.reset)
        change.appended = piece;
    return change;
}

InfoLogText::Change InfoLogText::clear()
{
    m_text.clear();
    recount();
    return { true, 0, {} };
}

int InfoLogText::lineCapacity(int paneWidth, int probeWidth)
{
    // Without a probe width the capacity is unlimited and text never wraps.
    if (probeWidth <= 0)
        return INT_MAX;
    // A 300 px pane with a 60 px probe gives 300 * 10 / 60 = 50 characters; a negative width
    // counts as 0.
    return std::max(paneWidth, 0) * 10 / probeWidth;
}

} // namespace kzev
