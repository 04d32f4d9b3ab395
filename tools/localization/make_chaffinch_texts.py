#!/usr/bin/env python3
"""The chaffinch's texts: its description in the animal panel, which tells what the player sees it do.
Run: python3 tools/localization/make_chaffinch_texts.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from table import upsert_into_table  # noqa: E402

DESCRIPTION = "Description; links: keep the [..](..) parts"

ROWS = [
    ("Chaffinch_info", DESCRIPTION,
     ["Builds its nest on a level side branch of a [tree](A:Tree). Chicks hatch by themselves, and one more for every click on the nest. Leaves for the winter and comes back in spring.",
      "在[树](A:Tree)平伸的侧枝上筑巢。雏鸟会自己孵出，每点击一次鸟巢还会多孵出一只。冬天飞走，春天归来。",
      "Bygger sitt bo på en vågrät sidogren i ett [träd](A:Tree). Ungarna kläcks av sig själva, och en till för varje klick på boet. Flyttar bort över vintern och kommer tillbaka på våren.",
      "[木](A:Tree)の水平な横枝に巣を作ります。ひなはひとりでにかえり、巣をクリックするたびにもう一羽かえります。冬には去り、春に戻ってきます。",
      "Construit son nid sur une branche latérale bien horizontale d'un [arbre](A:Tree). Les oisillons éclosent d'eux-mêmes, et un de plus à chaque clic sur le nid. Part pour l'hiver et revient au printemps.",
      "Baut sein Nest auf einem waagrechten Seitenast eines [Baums](A:Tree). Die Küken schlüpfen von selbst, und bei jedem Klick auf das Nest eines mehr. Zieht im Winter fort und kehrt im Frühling zurück.",
      "Вьёт гнездо на горизонтальной боковой ветке [дерева](A:Tree). Птенцы вылупляются сами, и ещё по одному за каждый щелчок по гнезду. Улетает на зиму и возвращается весной.",
      "Construye su nido en una rama lateral horizontal de un [árbol](A:Tree). Los polluelos nacen solos, y uno más con cada clic en el nido. Se va en invierno y vuelve en primavera.",
      "Constrói o ninho num ramo lateral horizontal de uma [árvore](A:Tree). As crias nascem sozinhas, e mais uma a cada clique no ninho. Parte no inverno e volta na primavera."]),
]

if __name__ == "__main__":
    upsert_into_table(ROWS)
