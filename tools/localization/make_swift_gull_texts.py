#!/usr/bin/env python3
"""The texts of the two birds that never land: the descriptions of the swift and the gull in the animal
panel. Their names come with the other animals' (make_animal_names.py).
Run: python3 tools/localization/make_swift_gull_texts.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from table import upsert_into_table  # noqa: E402

DESCRIPTION = "Description; links: keep the [..](..) parts"

ROWS = [
    ("SwiftBird_info", DESCRIPTION,
     ["A fast dark bird that never lands. It sweeps over the forest high above the ground and snaps up [mosquitoes](E:Mosquito), flies, dragonflies and spiders in flight, earning their price and more. Click it to send it after the nearest insect. It leaves the forest late in the year and returns in spring.",
      "一种从不落地的快速深色鸟类。它在森林上空高高掠过，在飞行中捕食[蚊子](E:Mosquito)、苍蝇、蜻蜓和蜘蛛，获得它们的价值外加奖励。点击它，它就会去追最近的昆虫。它在年末离开森林，春天再回来。",
      "En snabb mörk fågel som aldrig landar. Den sveper högt över skogen och snappar [myggor](E:Mosquito), flugor, trollsländor och spindlar i flykten, och ger deras pris och mer därtill. Klicka på den så jagar den närmaste insekt. Den lämnar skogen sent på året och kommer tillbaka på våren.",
      "決して地上に降りない、素早い黒っぽい鳥です。森の上空高くを飛び回り、飛びながら[カ](E:Mosquito)やハエ、トンボ、クモを捕らえ、その価値に上乗せしたポイントを得ます。クリックすると一番近い虫を追いかけます。年の終わりに森を去り、春に戻ってきます。",
      "Un oiseau sombre et rapide qui ne se pose jamais. Il file haut au-dessus de la forêt et happe en vol les [moustiques](E:Mosquito), les mouches, les libellules et les araignées, rapportant leur prix et davantage. Cliquez dessus pour l'envoyer chasser l'insecte le plus proche. Il quitte la forêt en fin d'année et revient au printemps.",
      "Ein schneller dunkler Vogel, der niemals landet. Er jagt hoch über dem Wald dahin und schnappt im Flug [Stechmücken](E:Mosquito), Fliegen, Libellen und Spinnen, was ihren Preis und mehr einbringt. Klicke ihn an, damit er das nächste Insekt jagt. Spät im Jahr verlässt er den Wald und kehrt im Frühling zurück.",
      "Быстрая тёмная птица, которая никогда не садится. Она носится высоко над лесом и на лету хватает [комаров](E:Mosquito), мух, стрекоз и пауков, принося их цену и сверх того. Нажмите на неё, чтобы она погналась за ближайшим насекомым. В конце года она покидает лес и возвращается весной.",
      "Un ave oscura y veloz que nunca se posa. Surca el cielo muy por encima del bosque y atrapa al vuelo [mosquitos](E:Mosquito), moscas, libélulas y arañas, ganando su precio y algo más. Haz clic en ella para que persiga al insecto más cercano. Deja el bosque a finales de año y vuelve en primavera.",
      "Uma ave escura e veloz que nunca pousa. Voa bem alto sobre a floresta e apanha em pleno voo [mosquitos](E:Mosquito), moscas, libélulas e aranhas, ganhando o seu preço e mais ainda. Clique nela para a mandar atrás do inseto mais próximo. Deixa a floresta no fim do ano e regressa na primavera."]),
    ("Seagull_info", DESCRIPTION,
     ["A large white bird that glides back and forth high over land and water where there are fish and open water. Click it and it lets a dropping fall for balance points; it drops a few by itself every year. Its droppings fertilise the soil where they land.",
      "一种大型白色鸟类，在有鱼和开阔水面的地方，高高地在陆地和水面上空来回滑翔。点击它，它就会落下一坨粪便并给你平衡点；它每年也会自己落下几坨。它的粪便会让落地处的土壤更肥沃。",
      "En stor vit fågel som glider fram och tillbaka högt över land och vatten där det finns fisk och öppet vatten. Klicka på den så släpper den spillning för balanspoäng; några släpper den själv varje år. Spillningen göder jorden där den landar.",
      "魚がいて開けた水面のある場所で、陸と水の上空高くを行ったり来たり滑空する大きな白い鳥です。クリックするとふんを落とし、バランスポイントが得られます。毎年いくつかは自分で落とします。ふんは落ちた場所の土を肥やします。",
      "Un grand oiseau blanc qui plane en allers-retours haut au-dessus de la terre et de l'eau, là où il y a des poissons et de l'eau libre. Cliquez dessus et il lâche une fiente contre des points d'équilibre ; il en lâche aussi quelques-unes chaque année. Ses fientes fertilisent le sol là où elles tombent.",
      "Ein großer weißer Vogel, der hoch über Land und Wasser hin und her gleitet, wo es Fische und offenes Wasser gibt. Klicke ihn an, und er lässt für Gleichgewichtspunkte einen Klecks fallen; ein paar lässt er jedes Jahr von selbst fallen. Sein Kot düngt den Boden, wo er landet.",
      "Крупная белая птица, которая парит туда и обратно высоко над сушей и водой там, где есть рыба и открытая вода. Нажмите на неё, и она уронит помёт за очки баланса; несколько раз в год она делает это сама. Её помёт удобряет почву там, куда падает.",
      "Un ave grande y blanca que planea de un lado a otro muy por encima de la tierra y el agua, donde hay peces y aguas abiertas. Haz clic en ella y dejará caer un excremento a cambio de puntos de equilibrio; cada año deja caer algunos por su cuenta. Sus excrementos abonan la tierra donde caen.",
      "Uma grande ave branca que plana de um lado para o outro bem alto sobre a terra e a água, onde há peixes e água aberta. Clique nela e deixa cair um dejeto em troca de pontos de equilíbrio; todos os anos deixa cair alguns por si. Os seus dejetos adubam o solo onde caem."]),
]

if __name__ == "__main__":
    upsert_into_table(ROWS)
