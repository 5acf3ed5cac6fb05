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


def spliced(text):
    """The text with every line that ends in a backslash joined to the next, as the compiler joins them before it reads
    anything else (s\\<newline>in( is a call of sin, and a comment so ended goes on); the line breaks taken out are
    put back after the joined line, so that every line keeps its number."""
    if "\\\n" not in text:
        return text
    lines = []
    pending = []
    for line in text.split("\n"):
        if line.endswith("\\"):
            pending.append(line[:-1])
            continue
        lines.append("".join(pending) + line)
        lines.extend([""] * len(pending))
        pending = []
    if pending:
        lines.append("".join(pending))
        lines.extend([""] * (len(pending) - 1))
    return "\n".join(lines)


def code_only(text):
    """The text, its continued lines joined, with every comment blanked out and every literal emptied to its quotes;
    lines are kept, and columns too on lines that no backslash continues."""
    return LITERAL.sub(_blank, spliced(text))


def line_of(text, at):
    """The line (from 1) of an offset into the text."""
    return text.count("\n", 0, at) + 1
