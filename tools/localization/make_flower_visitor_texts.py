#!/usr/bin/env python3
"""The descriptions of the flower visitors, the bumblebee and the butterfly, in the animal panel. Their
names come with the other kinds' (make_animal_names.py).
Run: python3 tools/localization/make_flower_visitor_texts.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from table import upsert_into_table  # noqa: E402

DESCRIPTION = "Description; links: keep the [..](..) parts"

ROWS = [
    ("Bumblebee_info", DESCRIPTION,
     ["A round, furry bee that hums from flower to flower. It takes a free blossom of [daisies](E:Daisy), [bellflowers](E:Bellflower), [cow parsley](E:CowParsley) and other [flowers](A:Flower), drinks its nectar for two seconds and earns 4 points, times the flower's own multiplier. It rests through the winter.",
      "一种圆滚滚、毛茸茸的蜂，嗡嗡地在花间飞舞。它占据[雏菊](E:Daisy)、[风铃草](E:Bellflower)、[峨参](E:CowParsley)等[花](A:Flower)上一朵空闲的花，吸两秒钟花蜜，获得 4 分，再乘以这朵花自己的倍数。它在冬天休眠。",
      "Ett runt, luddigt bi som surrar från blomma till blomma. Det tar en ledig blomma av [prästkragar](E:Daisy), [blåklockor](E:Bellflower), [hundkex](E:CowParsley) och andra [blommor](A:Flower), dricker dess nektar i två sekunder och tjänar 4 poäng gånger blommans egen multiplikator. Det vilar över vintern.",
      "花から花へとぶんぶん飛び回る、丸くてふさふさしたハチ。[フランスギク](E:Daisy)や[ホタルブクロ](E:Bellflower)、[シャク](E:CowParsley)などの[花](A:Flower)の空いている花を選び、2秒間みつを吸って、4ポイントに花ごとの倍率を掛けたポイントを得ます。冬のあいだは休みます。",
      "Une abeille ronde et velue qui bourdonne de fleur en fleur. Elle prend une fleur libre de [marguerites](E:Daisy), de [campanules](E:Bellflower), de [cerfeuil des bois](E:CowParsley) et d'autres [fleurs](A:Flower), en boit le nectar pendant deux secondes et gagne 4 points, multipliés par le multiplicateur de la fleur. Elle se repose pendant l'hiver.",
      "Eine runde, pelzige Biene, die von Blüte zu Blüte summt. Sie nimmt eine freie Blüte von [Margeriten](E:Daisy), [Glockenblumen](E:Bellflower), [Wiesenkerbel](E:CowParsley) und anderen [Blumen](A:Flower), trinkt zwei Sekunden lang ihren Nektar und verdient 4 Punkte mal dem eigenen Faktor der Blume. Den Winter über ruht sie.",
      "Круглый пушистый шмель, который с жужжанием перелетает с цветка на цветок. Он занимает свободный цветок [ромашки](E:Daisy), [колокольчика](E:Bellflower), [купыря](E:CowParsley) или другого [цветка](A:Flower), две секунды пьёт нектар и получает 4 очка, умноженные на собственный множитель цветка. Зиму он пережидает в покое.",
      "Un abejorro redondo y peludo que zumba de flor en flor. Toma una flor libre de [margaritas](E:Daisy), [campanillas](E:Bellflower), [perifollo verde](E:CowParsley) y otras [flores](A:Flower), bebe su néctar durante dos segundos y gana 4 puntos multiplicados por el multiplicador propio de la flor. Descansa durante el invierno.",
      "Uma abelha redonda e peluda que zumbe de flor em flor. Ocupa uma flor livre de [margaridas](E:Daisy), [campânulas](E:Bellflower), [cerefólio-silvestre](E:CowParsley) e outras [flores](A:Flower), bebe o seu néctar durante dois segundos e ganha 4 pontos, vezes o multiplicador próprio da flor. Descansa durante o inverno."]),
    ("Butterfly_info", DESCRIPTION,
     ["Flutters above the meadow and now and then settles on the nearest free blossom of the [flowers](A:Flower) to drink its nectar: 10 points, times the flower's own multiplier. It is gone in winter and comes back each spring.",
      "在草地上空翩翩飞舞，不时落在最近的一朵空闲的[花](A:Flower)上吸食花蜜：获得 10 分，再乘以这朵花自己的倍数。它在冬天消失，每年春天归来。",
      "Fladdrar över ängen och sätter sig då och då på närmaste lediga blomma bland [blommorna](A:Flower) för att dricka nektar: 10 poäng gånger blommans egen multiplikator. Den är borta över vintern och kommer tillbaka varje vår.",
      "草原の上をひらひらと舞い、ときどきいちばん近くの空いている[花](A:Flower)にとまってみつを吸います。10ポイントに花ごとの倍率を掛けたポイントを得ます。冬にはいなくなり、毎年春に戻ってきます。",
      "Voltige au-dessus de la prairie et se pose de temps en temps sur la fleur libre la plus proche parmi les [fleurs](A:Flower) pour en boire le nectar : 10 points, multipliés par le multiplicateur de la fleur. Il disparaît en hiver et revient à chaque printemps.",
      "Flattert über der Wiese und setzt sich ab und zu auf die nächste freie Blüte der [Blumen](A:Flower), um Nektar zu trinken: 10 Punkte mal dem eigenen Faktor der Blume. Im Winter ist er fort und kehrt jeden Frühling zurück.",
      "Порхает над лугом и время от времени садится на ближайший свободный цветок среди [цветов](A:Flower), чтобы выпить нектар: 10 очков, умноженные на собственный множитель цветка. Зимой она исчезает и возвращается каждую весну.",
      "Revolotea sobre la pradera y de vez en cuando se posa en la flor libre más cercana de las [flores](A:Flower) para beber su néctar: 10 puntos multiplicados por el multiplicador propio de la flor. Desaparece en invierno y vuelve cada primavera.",
      "Esvoaça sobre o prado e de vez em quando pousa na flor livre mais próxima das [flores](A:Flower) para beber o seu néctar: 10 pontos, vezes o multiplicador próprio da flor. Desaparece no inverno e volta em cada primavera."]),
]

if __name__ == "__main__":
    upsert_into_table(ROWS)
