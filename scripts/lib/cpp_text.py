# Reading C++ sources for the project's checks (scripts/check-*): the code with its comments and literals blanked out.
import re

# Comments, string and character literals, raw strings included, read in one pass from left to right, so that a
# "//" inside a string or a quote inside a comment starts nothing. A quote after a letter or digit separates digits
# (1'000, 0xFF'FF) and starts no character literal.
LITERAL = re.compile(
    r"""//[^\n]*|/\*.*?\*/|\b(?:u8|u|U|L)?R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|"""
    r"""(?<![\w'])(?:u8|u|U|L)?'(?:\\.|[^'\\\n])+'""",
    re.S,
)


def _blank(match):
    text = match.group()
    if text.startswith(("//", "/*")):
        return re.sub(r"[^\n]", " ", text)
    # A literal keeps its quotes, so that a check can still tell that one stood there.
    return text[0] + re.sub(r"[^\n]", " ", text[1:-1]) + text[-1]


def code_only(text):
    """The text with every comment blanked out and every literal emptied to its quotes, lines and columns kept."""
    return LITERAL.sub(_blank, text)


def line_of(text, at):
    """The line (from 1) of an offset into the text."""
    return text.count("\n", 0, at) + 1
