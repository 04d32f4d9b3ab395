"""The text table assets/localization.tsv as the generators write it: each generator owns some rows and
upserts them (a key already in the table is replaced where it stands, a new key is appended, every other
row is kept). A row is (key, comment, [English, Simplified Chinese, Swedish, Japanese, French, German,
Russian, Spanish, Portuguese])."""
import os

CELLS_PER_ROW = 11
TABLE_PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "localization.tsv")


def upsert(lines, rows):
    """The table's lines with each row put in place of the line of its key, or appended."""
    index = {line.split("\t", 1)[0]: i for i, line in enumerate(lines) if i > 0}
    for key, comment, texts in rows:
        assert len(texts) == 9 and all(texts), key
        assert not any("\t" in t or "\n" in t for t in [comment] + texts), key
        row = "\t".join([key, comment] + texts)
        if key in index:
            lines[index[key]] = row
        else:
            index[key] = len(lines)
            lines.append(row)
    return lines


def upsert_into_table(rows, path=TABLE_PATH):
    with open(path, encoding="utf-8") as table:
        lines = table.read().split("\n")
    while lines and lines[-1] == "":
        lines.pop()
    assert lines and len(lines[0].split("\t")) == CELLS_PER_ROW, "the table's header"
    lines = upsert(lines, rows)
    with open(path, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
