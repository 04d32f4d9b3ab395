#!/usr/bin/env python3
"""The spider's description in the animal panel. Its name comes with the other kinds'
(make_animal_names.py).
Run: python3 tools/localization/make_spider_texts.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from table import upsert_into_table  # noqa: E402

DESCRIPTION = "Description; links: keep the [..](..) parts"

ROWS = [
    ("Spider_info", DESCRIPTION,
     ["A patient hunter that spins an orb web between the branches of a [tree](E:Birch), thread by thread, on the side the wind blows to. Its web catches [mosquitoes](E:Mosquito) and [houseflies](E:Housefly); the spider walks over and eats them for their price and more. Click the web and for a moment it catches everything that flies in. An old web is left for a new one on another tree.",
      "一种耐心的猎手，在[树](E:Birch)的枝条之间顺着风向一根一根地织出圆网。它的网能粘住[蚊子](E:Mosquito)和[家蝇](E:Housefly)；蜘蛛会爬过去把它们吃掉，获得它们的价值外加奖励。点击蛛网，片刻之内飞进来的一切都会被粘住。旧网会被舍弃，它会到另一棵树上织新网。",
      "En tålmodig jägare som spinner ett hjulnät mellan grenarna på ett [träd](E:Birch), tråd för tråd, på den sida vinden blåser åt. Nätet fångar [myggor](E:Mosquito) och [husflugor](E:Housefly); spindeln går dit och äter dem för deras pris och mer därtill. Klicka på nätet så fångar det en stund allt som flyger in. Ett gammalt nät lämnas för ett nytt i ett annat träd.",
      "[木](E:Birch)の枝のあいだに、風下の側へ一本ずつ糸を張って円い網を作る辛抱強い狩人です。網は[カ](E:Mosquito)や[イエバエ](E:Housefly)を捕らえ、クモはそこまで歩いて食べ、その価値に上乗せしたポイントを得ます。網をクリックすると、しばらくのあいだ飛び込んできたものをすべて捕らえます。古くなった網は捨て、別の木に新しい網を張ります。",
      "Un chasseur patient qui tisse, fil après fil, une toile circulaire entre les branches d'un [arbre](E:Birch), du côté où souffle le vent. Sa toile attrape les [moustiques](E:Mosquito) et les [mouches](E:Housefly) ; l'araignée va les manger et rapporte leur prix et davantage. Cliquez sur la toile et, pendant un instant, elle attrape tout ce qui y vole. Une vieille toile est abandonnée pour une nouvelle dans un autre arbre.",
      "Ein geduldiger Jäger, der zwischen den Ästen eines [Baums](E:Birch) Faden um Faden ein Radnetz spinnt, auf der Seite, zu der der Wind weht. Das Netz fängt [Stechmücken](E:Mosquito) und [Stubenfliegen](E:Housefly); die Spinne läuft hin und frisst sie, was ihren Preis und mehr einbringt. Klicke das Netz an, und einen Augenblick lang fängt es alles, was hineinfliegt. Ein altes Netz wird für ein neues in einem anderen Baum verlassen.",
      "Терпеливый охотник, который нить за нитью плетёт круглую паутину между ветвями [дерева](E:Birch) с той стороны, куда дует ветер. В паутину попадают [комары](E:Mosquito) и [комнатные мухи](E:Housefly); паук подходит и съедает их, принося их цену и сверх того. Нажмите на паутину, и на мгновение она поймает всё, что в неё влетит. Старую паутину паук бросает и плетёт новую на другом дереве.",
      "Un cazador paciente que teje, hilo a hilo, una tela circular entre las ramas de un [árbol](E:Birch), del lado hacia el que sopla el viento. Su tela atrapa [mosquitos](E:Mosquito) y [moscas](E:Housefly); la araña se acerca y se los come, ganando su precio y algo más. Haz clic en la tela y durante un momento atrapará todo lo que entre volando. Una tela vieja se abandona por otra nueva en otro árbol.",
      "Um caçador paciente que tece, fio a fio, uma teia circular entre os ramos de uma [árvore](E:Birch), do lado para onde sopra o vento. A teia apanha [mosquitos](E:Mosquito) e [moscas](E:Housefly); a aranha vai até lá e come-os, ganhando o seu preço e mais ainda. Clique na teia e, durante um momento, ela apanha tudo o que lá entrar a voar. Uma teia velha é deixada por uma nova noutra árvore."]),
]

if __name__ == "__main__":
    upsert_into_table(ROWS)
