#!/usr/bin/env python3
"""Upserts the texts of the forest's renewal (seeds, root sprouts, fallen wood) into
assets/localization.tsv (see table.py)."""
from table import upsert_into_table

ROWS = [
    ("aspen_sprout_info", "Hint shown once, the first time an aspen sends up a sprout from its roots",
     ["An aspen has sent up a sprout from its roots. Aspens spread this way into whole groves that share one root system. Click the sprout to let it grow into a new aspen.",
      "一棵山杨从根上长出了新芽。山杨就是这样蔓延成一整片共享同一根系的树林。点击新芽，让它长成一棵新的山杨。",
      "En asp har skjutit upp ett rotskott. Så breder aspar ut sig till hela dungar som delar samma rotsystem. Klicka på skottet för att låta det växa till en ny asp.",
      "ヤマナラシが根から新しい芽を出しました。ヤマナラシはこうして、ひとつの根を分け合う林へと広がります。芽をクリックすると、新しいヤマナラシに育ちます。",
      "Un tremble a fait pousser un rejet depuis ses racines. Les trembles s'étendent ainsi en bosquets entiers qui partagent un même réseau de racines. Cliquez sur le rejet pour qu'il devienne un nouveau tremble.",
      "Eine Espe hat aus ihren Wurzeln einen Schössling getrieben. So breiten sich Espen zu ganzen Hainen aus, die ein Wurzelwerk teilen. Klicke auf den Schössling, damit daraus eine neue Espe wächst.",
      "Осина выпустила из корней поросль. Так осины разрастаются в целые рощи с общей корневой системой. Щёлкните по ростку, чтобы из него выросла новая осина.",
      "Un álamo temblón ha echado un brote desde sus raíces. Así se extienden los álamos en bosquetes enteros que comparten un mismo sistema de raíces. Haz clic en el brote para que crezca un nuevo álamo.",
      "Um choupo-tremedor lançou um rebento a partir das raízes. É assim que os choupos se espalham em bosques inteiros que partilham o mesmo sistema de raízes. Clica no rebento para que cresça um novo choupo."]),
]

if __name__ == "__main__":
    upsert_into_table(ROWS)
