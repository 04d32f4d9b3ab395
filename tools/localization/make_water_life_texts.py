#!/usr/bin/env python3
"""The texts of the first water animals: the descriptions of the water louse and the stickleback in the
animal panel. Their names come with the other animals' (make_animal_names.py).
Run: python3 tools/localization/make_water_life_texts.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from table import upsert_into_table  # noqa: E402

DESCRIPTION = "Description; links: keep the [..](..) parts"

ROWS = [
    ("WaterLouse_info", DESCRIPTION,
     ["A small crustacean of the pond bed. It hops to the [green algae](E:GreenAlgae) of its pond and earns a point each time it lands beside one, and it manures the bed where it rests. Sticklebacks hunt it.",
      "池底的一种小型甲壳动物。它会跳向所在水塘里的[绿藻](E:GreenAlgae)，每次落在绿藻旁边都能获得一分，并在休息的地方给水底施肥。刺鱼以它为食。",
      "Ett litet kräftdjur på dammens botten. Den hoppar till [grönalgerna](E:GreenAlgae) i sin damm och ger en poäng varje gång den landar bredvid en, och den gödslar botten där den vilar. Storspiggar jagar den.",
      "池の底にすむ小さな甲殻類。自分の池の[緑藻](E:GreenAlgae)へ跳ねていき、そのそばに着地するたびに1ポイントを得て、休む場所の水底を肥やします。トゲウオに狩られます。",
      "Un petit crustacé du fond des mares. Il saute vers les [algues vertes](E:GreenAlgae) de sa mare et rapporte un point chaque fois qu'il se pose à côté de l'une d'elles, et il fertilise le fond là où il se repose. Les épinoches le chassent.",
      "Ein kleiner Krebs vom Grund des Teichs. Er hüpft zu den [Grünalgen](E:GreenAlgae) seines Teichs und bringt jedes Mal einen Punkt, wenn er neben einer landet, und er düngt den Grund, wo er ruht. Stichlinge jagen ihn.",
      "Маленький рачок со дна пруда. Он прыгает к [зелёным водорослям](E:GreenAlgae) своего пруда и приносит очко каждый раз, когда приземляется рядом с ними, а там, где отдыхает, удобряет дно. На него охотятся колюшки.",
      "Un pequeño crustáceo del fondo de la charca. Salta hacia las [algas verdes](E:GreenAlgae) de su charca y gana un punto cada vez que se posa junto a una, y abona el fondo donde descansa. Los espinosos lo cazan.",
      "Um pequeno crustáceo do fundo do lago. Salta para as [algas verdes](E:GreenAlgae) do seu lago e ganha um ponto cada vez que pousa ao lado de uma, e aduba o fundo onde descansa. Os esgana-gatas caçam-no."]),
    ("Stickleback_info", DESCRIPTION,
     ["A small, spiny fish that darts about its lake in quick bursts. It hunts the [water lice](E:WaterLouse) of its own water and earns their worth and a little more for each one it eats. Out of water it falls and dies.",
      "一种多刺的小鱼，在湖中一冲一冲地快速游动。它捕食同一水域里的[栉水虱](E:WaterLouse)，每吃掉一只都能获得它的价值外加一些分数。离开水后它会坠落而死。",
      "En liten taggig fisk som far omkring i sin sjö i snabba ryck. Den jagar [sötvattensgråsuggorna](E:WaterLouse) i sitt eget vatten och ger deras värde och lite till för varje den äter. Utanför vattnet faller den och dör.",
      "小さくてとげのある魚で、湖の中をすばやく突進しながら泳ぎ回ります。同じ水の[ミズムシ](E:WaterLouse)を狩り、1匹食べるごとにその価値に少し上乗せした点を得ます。水の外に出ると落ちて死んでしまいます。",
      "Un petit poisson épineux qui file dans son lac par brèves accélérations. Il chasse les [aselles](E:WaterLouse) de ses eaux et rapporte leur valeur et un peu plus pour chacune qu'il mange. Hors de l'eau, il tombe et meurt.",
      "Ein kleiner, stacheliger Fisch, der in kurzen Schüben durch seinen See schießt. Er jagt die [Wasserasseln](E:WaterLouse) seines Gewässers und bringt für jede, die er frisst, ihren Wert und etwas mehr. Außerhalb des Wassers fällt er und stirbt.",
      "Маленькая колючая рыбка, которая стремительными рывками носится по своему озеру. Она охотится на [водяных осликов](E:WaterLouse) своего водоёма и за каждого съеденного приносит его цену и ещё немного. Вне воды она падает и погибает.",
      "Un pequeño pez espinoso que recorre su lago a rápidos impulsos. Caza las [cochinillas de agua](E:WaterLouse) de sus aguas y gana su valor y algo más por cada una que se come. Fuera del agua cae y muere.",
      "Um pequeno peixe espinhoso que percorre o seu lago em arranques rápidos. Caça os [tatuzinhos-d'água](E:WaterLouse) das suas águas e ganha o valor deles e um pouco mais por cada um que come. Fora de água cai e morre."]),
]

if __name__ == "__main__":
    upsert_into_table(ROWS)
