#!/usr/bin/env python3
"""The texts of the fox and the hedgehog: the two kinds' descriptions in the animal panel.
Run: python3 tools/localization/make_hunter_texts.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from table import upsert_into_table  # noqa: E402

DESCRIPTION = "Description; links: keep the [..](..) parts"

ROWS = [
    ("Fox_info", DESCRIPTION,
     ["A patient hunter that trots along the forest floor, crouches when it hears small prey ahead and pounces on [rodents](A:Rodent) and hares. Click it to make it pounce.",
      "耐心的猎手，沿着林地小跑，听到前方有小猎物时便伏低身子，扑向[啮齿动物](A:Rodent)和野兔。点击它，让它扑击。",
      "En tålmodig jägare som travar längs skogsbotten, hukar sig när den hör ett litet byte framför sig och kastar sig över [gnagare](A:Rodent) och harar. Klicka på den så gör den ett språng.",
      "林床を小走りする辛抱強い狩人。前方に小さな獲物の気配がするとかがみ込み、[げっ歯類](A:Rodent)やノウサギに飛びかかります。クリックすると飛びかかります。",
      "Un chasseur patient qui trotte sur le sol de la forêt, se tapit quand il entend une petite proie devant lui et bondit sur les [rongeurs](A:Rodent) et les lièvres. Cliquez dessus pour le faire bondir.",
      "Ein geduldiger Jäger, der über den Waldboden trabt, sich duckt, wenn er kleine Beute vor sich hört, und sich auf [Nagetiere](A:Rodent) und Hasen stürzt. Klicke ihn an, damit er springt.",
      "Терпеливый охотник трусит по лесной подстилке, припадает к земле, почуяв впереди мелкую добычу, и прыгает на [грызунов](A:Rodent) и зайцев. Нажмите на него, чтобы он прыгнул.",
      "Un cazador paciente que trota por el suelo del bosque, se agazapa cuando oye una presa pequeña delante y se abalanza sobre los [roedores](A:Rodent) y las liebres. Haz clic en él para que salte.",
      "Um caçador paciente que trota pelo chão da floresta, agacha-se quando ouve uma pequena presa à frente e salta sobre os [roedores](A:Rodent) e as lebres. Clique nele para o fazer saltar."]),
    ("Hedgehog_info", DESCRIPTION,
     ["A small night wanderer that eats eggs it finds on the ground. Click it and it rolls into a prickly ball: a fox or a wolf that bites it then gets nothing but spines.",
      "在地面上找蛋吃的夜间小漫游者。点击它，它就会缩成一个带刺的球：这时咬它的狐狸或狼只会吃到满嘴的刺。",
      "En liten nattvandrare som äter ägg den hittar på marken. Klicka på den så rullar den ihop sig till en taggig boll: en räv eller varg som biter den får då bara taggar.",
      "地面で見つけた卵を食べる、小さな夜の散歩者。クリックするとトゲだらけのボールに丸まります。そのときかみついたキツネやオオカミは、トゲしか得られません。",
      "Un petit promeneur nocturne qui mange les œufs trouvés au sol. Cliquez dessus et il se roule en boule piquante : un renard ou un loup qui le mord n'obtient alors que des piquants.",
      "Ein kleiner Nachtwanderer, der Eier frisst, die er am Boden findet. Klicke ihn an, und er rollt sich zu einer stacheligen Kugel zusammen: Ein Fuchs oder Wolf, der dann zubeißt, bekommt nur Stacheln.",
      "Маленький ночной странник, который ест найденные на земле яйца. Нажмите на него, и он свернётся в колючий клубок: лиса или волк, укусившие его, получат лишь иголки.",
      "Un pequeño paseante nocturno que come los huevos que encuentra en el suelo. Haz clic en él y se enrolla en una bola de púas: un zorro o un lobo que lo muerda solo se llevará pinchos.",
      "Um pequeno andarilho noturno que come os ovos que encontra no chão. Clique nele e ele enrola-se numa bola de espinhos: uma raposa ou um lobo que o morda só fica com espinhos."]),
]

if __name__ == "__main__":
    upsert_into_table(ROWS)
