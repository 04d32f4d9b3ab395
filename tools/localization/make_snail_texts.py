#!/usr/bin/env python3
"""The snail's texts: its description in the animal panel (its name and plural come from
make_animal_names.py).
Run: python3 tools/localization/make_snail_texts.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from table import upsert_into_table  # noqa: E402

DESCRIPTION = "Description; links: keep the [..](..) parts"

ROWS = [
    ("Snail_info", DESCRIPTION,
     ["A slow creeper of the forest floor that grazes [tall grass](E:TallGrass) and breaks down fallen trunks, earning balance points with every meal. Click it and it curls into its shell for ten seconds; a frog's tongue cannot take it while it eats or hides.",
      "在林地上缓慢爬行的小动物，啃食[高草](E:TallGrass)并分解倒下的树干，每吃一口都能赚取平衡点。点击它，它会缩进壳里十秒钟；它进食或躲藏时，青蛙的舌头抓不住它。",
      "En långsam krypare på skogsbotten som betar [högt gräs](E:TallGrass) och bryter ner fallna stammar och tjänar balanspoäng vid varje måltid. Klicka på den så drar den sig in i skalet i tio sekunder; en grodas tunga kan inte ta den medan den äter eller gömmer sig.",
      "林床をゆっくり這い、[背の高い草](E:TallGrass)を食べて倒木を分解する生き物。食事のたびにバランスポイントを稼ぎます。クリックすると10秒間殻にこもります。食事中や隠れている間はカエルの舌に捕まりません。",
      "Un lent rampant du sol forestier qui broute les [hautes herbes](E:TallGrass) et décompose les troncs tombés, rapportant des points d'équilibre à chaque repas. Cliquez dessus et il se retire dans sa coquille pendant dix secondes ; la langue d'une grenouille ne peut pas l'attraper pendant qu'il mange ou se cache.",
      "Ein langsamer Kriecher des Waldbodens, der [hohes Gras](E:TallGrass) abweidet und umgestürzte Stämme zersetzt und mit jeder Mahlzeit Gleichgewichtspunkte einbringt. Klicke ihn an, und er zieht sich für zehn Sekunden in sein Haus zurück; solange er frisst oder sich versteckt, kann ihn die Zunge eines Froschs nicht fangen.",
      "Медлительный обитатель лесной подстилки: щиплет [высокую траву](E:TallGrass) и разлагает упавшие стволы, принося очки баланса за каждую трапезу. Нажмите на неё, и она спрячется в раковину на десять секунд; пока она ест или прячется, язык лягушки не может её схватить.",
      "Un lento reptador del suelo del bosque que pasta [hierba alta](E:TallGrass) y descompone los troncos caídos, ganando puntos de equilibrio con cada comida. Haz clic en él y se mete en su concha durante diez segundos; mientras come o se esconde, la lengua de una rana no puede atraparlo.",
      "Um rastejador lento do chão da floresta que pasta [capim alto](E:TallGrass) e decompõe troncos caídos, ganhando pontos de equilíbrio a cada refeição. Clique nele e ele recolhe-se na concha durante dez segundos; enquanto come ou se esconde, a língua de uma rã não o consegue apanhar."]),
]

if __name__ == "__main__":
    upsert_into_table(ROWS)
