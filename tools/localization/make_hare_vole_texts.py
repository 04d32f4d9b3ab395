#!/usr/bin/env python3
"""The vole's description in the animal panel (the hare's stands with the other names). Run:
python3 tools/localization/make_hare_vole_texts.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from table import upsert_into_table  # noqa: E402

DESCRIPTION = "Description; links: keep the [..](..) parts"

ROWS = [
    ("Vole_info", DESCRIPTION,
     ["Nibbles [tall grass](E:TallGrass) and tunnels down to the roots of [trees](A:Tree): each root it gnaws pays well, but the tree feels it.",
      "啃食[高草](E:TallGrass)，还会打洞钻到[树](A:Tree)的根部：每啃一段树根都能赚不少点数，但树也会因此受损。",
      "Gnager på [högt gräs](E:TallGrass) och gräver gångar ner till [trädens](A:Tree) rötter: varje rot den gnager ger bra med poäng, men trädet känner av det.",
      "[背の高い草](E:TallGrass)をかじり、[木](A:Tree)の根までトンネルを掘ります。根をかじるたびにたっぷりポイントが入りますが、木は傷みます。",
      "Grignote les [hautes herbes](E:TallGrass) et creuse des galeries jusqu'aux racines des [arbres](A:Tree) : chaque racine rongée rapporte gros, mais l'arbre en souffre.",
      "Knabbert [hohes Gras](E:TallGrass) und gräbt Gänge hinab zu den Wurzeln der [Bäume](A:Tree): Jede benagte Wurzel bringt viele Punkte, doch der Baum spürt es.",
      "Грызёт [высокую траву](E:TallGrass) и роет ходы к корням [деревьев](A:Tree): каждый обгрызенный корень приносит много очков, но дерево от этого страдает.",
      "Mordisquea la [hierba alta](E:TallGrass) y excava túneles hasta las raíces de los [árboles](A:Tree): cada raíz que roe da muchos puntos, pero el árbol lo nota.",
      "Rói a [erva alta](E:TallGrass) e escava túneis até às raízes das [árvores](A:Tree): cada raiz que rói rende muitos pontos, mas a árvore sente-o."]),
]

if __name__ == "__main__":
    upsert_into_table(ROWS)
