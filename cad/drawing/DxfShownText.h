#pragma once

#include <string>
#include <string_view>

namespace kzev {

/**
 * Returns a text of the drawing as a CAD program shows it: the special codes %%c, %%d, %%p and %%% as ⌀, °, ± and %,
 * a \M+nXXXX as the letter of two bytes it names, the underline and overline switches (%%u, %%o) left out; in a
 * paragraph text "\\" is one backslash, its format codes (a font, height, width, colour... to their semicolon, the
 * switches \L \O \K, the braces that group them) show nothing, "\{" and "\}" are braces, "\~" a no-break space and
 * a stack "\S1/2;" its two parts over a slash. The drawing keeps the text as its file gave it.
 */
[[nodiscard]] std::string shownDxfText(std::string_view text, bool paragraph);

} // namespace kzev
