#!/usr/bin/env python3
"""The squirrel's texts: its description in the animal panel, which tells what the player sees it do.
Run: python3 tools/localization/make_squirrel_texts.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from table import upsert_into_table  # noqa: E402

DESCRIPTION = "Description; links: keep the [..](..) parts"

ROWS = [
    ("Squirrel_info", DESCRIPTION,
     ["Climbs [trees](A:Tree) for the seeds on their branches and leaps from branch to branch. Click it and the seed it carries flies off and may take root.",
      "爬上[树](A:Tree)采摘枝头的种子，在枝间跳跃。点击它，它叼着的种子就会飞出去，也许会生根发芽。",
      "Klättrar i [träd](A:Tree) efter fröna på grenarna och hoppar från gren till gren. Klicka på den så flyger fröet den bär iväg och kan slå rot.",
      "[木](A:Tree)に登って枝の種を取り、枝から枝へ跳び移ります。クリックすると、くわえた種が飛んでいき、根づくこともあります。",
      "Grimpe aux [arbres](A:Tree) pour les graines de leurs branches et saute de branche en branche. Cliquez dessus : la graine qu'il porte s'envole et peut prendre racine.",
      "Klettert auf [Bäume](A:Tree) nach den Samen an ihren Ästen und springt von Ast zu Ast. Ein Klick, und der Samen, den es trägt, fliegt davon und kann Wurzeln schlagen.",
      "Лазает по [деревьям](A:Tree) за семенами на ветках и прыгает с ветки на ветку. Щёлкните по ней — семя, которое она несёт, улетит и может прорасти.",
      "Trepa a los [árboles](A:Tree) por las semillas de sus ramas y salta de rama en rama. Haz clic en ella y la semilla que lleva sale volando y puede echar raíces.",
      "Sobe às [árvores](A:Tree) pelas sementes dos ramos e salta de ramo em ramo. Clique nele e a semente que leva voa e pode criar raízes."]),
]

if __name__ == "__main__":
    upsert_into_table(ROWS)
