#!/usr/bin/env python3
"""The housefly's description in the animal panel. Its name comes with the other kinds'
(make_animal_names.py).
Run: python3 tools/localization/make_housefly_texts.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from table import upsert_into_table  # noqa: E402

DESCRIPTION = "Description; links: keep the [..](..) parts"

ROWS = [
    ("Housefly_info", DESCRIPTION,
     ["A quick, restless fly that buzzes above the ground. It settles on the droppings of [deer](E:Deer) and other animals to lay its eggs, and feeds on [rowan](E:Rowan) seeds and [sundews](E:Sundew); every visit earns 10 points. It rests through the winter, and spiders, frogs and dragonflies catch it.",
      "一种敏捷好动的苍蝇，在地面上空嗡嗡飞舞。它落在[鹿](E:Deer)和其他动物的粪便上产卵，也吃[花楸](E:Rowan)的种子和[茅膏菜](E:Sundew)；每次造访都能获得 10 分。它在冬天休眠，蜘蛛、青蛙和蜻蜓会捕捉它。",
      "En snabb och rastlös fluga som surrar över marken. Den sätter sig på spillning från [rådjur](E:Deer) och andra djur för att lägga sina ägg, och äter av [rönnens](E:Rowan) frön och av [sileshår](E:Sundew); varje besök ger 10 poäng. Den vilar över vintern, och spindlar, grodor och trollsländor fångar den.",
      "地面の上をせわしなく飛び回るすばしこいハエ。[シカ](E:Deer)などの動物のふんにとまって卵を産み、[ナナカマド](E:Rowan)の種や[モウセンゴケ](E:Sundew)を食べます。とまるたびに10ポイントを得ます。冬のあいだは休み、クモやカエル、トンボに捕まります。",
      "Une mouche vive et agitée qui bourdonne au-dessus du sol. Elle se pose sur les crottes des [cerfs](E:Deer) et des autres animaux pour y pondre, et se nourrit des graines du [sorbier](E:Rowan) et des [droséras](E:Sundew) ; chaque visite rapporte 10 points. Elle se repose pendant l'hiver, et les araignées, les grenouilles et les libellules l'attrapent.",
      "Eine flinke, rastlose Fliege, die über dem Boden summt. Sie setzt sich auf den Kot von [Hirschen](E:Deer) und anderen Tieren, um ihre Eier abzulegen, und frisst an den Samen der [Eberesche](E:Rowan) und am [Sonnentau](E:Sundew); jeder Besuch bringt 10 Punkte. Den Winter über ruht sie, und Spinnen, Frösche und Libellen fangen sie.",
      "Быстрая и неугомонная муха, которая жужжит над землёй. Она садится на помёт [оленей](E:Deer) и других животных, чтобы отложить яйца, и кормится семенами [рябины](E:Rowan) и [росянкой](E:Sundew); каждое посещение приносит 10 очков. Зиму она пережидает в покое, а ловят её пауки, лягушки и стрекозы.",
      "Una mosca rápida e inquieta que zumba sobre el suelo. Se posa en los excrementos de los [ciervos](E:Deer) y de otros animales para poner sus huevos, y se alimenta de las semillas del [serbal](E:Rowan) y de las [droseras](E:Sundew); cada visita gana 10 puntos. Descansa durante el invierno, y las arañas, las ranas y las libélulas la atrapan.",
      "Uma mosca rápida e inquieta que zumbe sobre o chão. Pousa nos excrementos dos [veados](E:Deer) e de outros animais para pôr os seus ovos, e alimenta-se das sementes da [tramazeira](E:Rowan) e das [dróseras](E:Sundew); cada visita ganha 10 pontos. Descansa durante o inverno, e as aranhas, as rãs e as libélulas apanham-na."]),
]

if __name__ == "__main__":
    upsert_into_table(ROWS)
