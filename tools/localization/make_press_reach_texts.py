#!/usr/bin/env python3
"""Upserts into assets/localization.tsv the refusal floating up from a press made inside the soil band but
deeper under the ground line than a press reaches, where the held kind cannot be placed (see table.py for
the form)."""
from table import upsert_into_table

# Language order: English, Simplified Chinese, Swedish, Japanese, French, German, Russian, Spanish, Portuguese.
ROWS = [
    ("too_deep_refusal", "Floating text: a plant or animal pressed into the soil, deeper than a press reaches",
     ["Too deep: click nearer the surface", "太深了：请点击靠近地面的地方", "För djupt: klicka närmare ytan",
      "深すぎます：地表の近くをクリック", "Trop profond : cliquez près de la surface",
      "Zu tief: näher an der Oberfläche klicken", "Слишком глубоко: ближе к земле",
      "Demasiado hondo: pulsa cerca de la superficie", "Demasiado fundo: clica perto da superfície"]),
]

# Floating texts are cut at 63 bytes: a refusal must fit whole in every language.
for key, _, texts in ROWS:
    assert len(texts) == 9, key
    assert all(len(t.encode("utf-8")) <= 63 for t in texts), key

if __name__ == "__main__":
    upsert_into_table(ROWS)
