#!/usr/bin/env python3
"""The beaver's and the wild boar's texts: their descriptions in the animal panel and the lodge's name.
Run: python3 tools/localization/make_beaver_boar_texts.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from table import upsert_into_table  # noqa: E402

DESCRIPTION = "Description; links: keep the [..](..) parts"

ROWS = [
    ("Beaver_info", DESCRIPTION,
     ["Fells trees by the water: it gnaws through a stem at its base (never an alder by itself), pushes the trunk to a [lake](E:WaterBody) at least 100 deep and builds a lodge there, which stands for ten years. Click it to cut the nearest tree, to pick up a trunk at its head, or to let go.",
      "在水边伐树：它从树根处啃断树干（自己从不啃赤杨），把树干推到至少100深的[湖](E:WaterBody)里，在那里筑一座巢，巢能保留十年。点击它，它会砍最近的树、叼起头边的树干，或者放下树干。",
      "Fäller träd vid vattnet: den gnager av en stam vid roten (aldrig en al av sig själv), knuffar stocken till en [sjö](E:WaterBody) minst 100 djup och bygger en hydda där, som står i tio år. Klicka på den för att fälla närmaste träd, ta en stock vid huvudet eller släppa den.",
      "水辺で木を倒します。幹を根元からかじり切り（自分からハンノキは倒しません）、丸太を深さ100以上の[湖](E:WaterBody)まで押していって巣を作ります。巣は10年残ります。クリックすると一番近い木を切るか、頭の近くの丸太を拾うか、丸太を放します。",
      "Abat des arbres au bord de l'eau : il ronge un tronc à sa base (jamais un aulne de lui-même), pousse le tronc jusqu'à un [lac](E:WaterBody) profond d'au moins 100 et y bâtit une hutte qui tient dix ans. Cliquez dessus pour couper l'arbre le plus proche, ramasser un tronc près de sa tête ou le lâcher.",
      "Fällt Bäume am Wasser: Er nagt einen Stamm am Fuß durch (von sich aus nie eine Erle), schiebt den Stamm zu einem mindestens 100 tiefen [See](E:WaterBody) und baut dort eine Burg, die zehn Jahre steht. Ein Klick lässt ihn den nächsten Baum fällen, einen Stamm an seinem Kopf aufnehmen oder loslassen.",
      "Валит деревья у воды: подгрызает ствол у основания (ольху сам никогда), толкает бревно к [озеру](E:WaterBody) глубиной не меньше 100 и строит там хатку, которая стоит десять лет. Щёлкните по нему — он срубит ближайшее дерево, подхватит бревно у головы или отпустит его.",
      "Tala árboles junto al agua: roe un tronco por la base (nunca un aliso por su cuenta), empuja el tronco hasta un [lago](E:WaterBody) de al menos 100 de hondo y construye allí una madriguera que dura diez años. Haz clic en él para cortar el árbol más cercano, recoger un tronco junto a su cabeza o soltarlo.",
      "Derruba árvores junto à água: rói um tronco pela base (nunca um amieiro por conta própria), empurra o tronco até um [lago](E:WaterBody) com pelo menos 100 de fundo e constrói ali uma toca que dura dez anos. Clique nele para cortar a árvore mais próxima, pegar um tronco junto à cabeça ou largá-lo."]),
    ("WildBoar_info", DESCRIPTION,
     ["Roots up the ground with its snout: every few seconds it looks for plants under its head, then digs up everything small growing within reach of its nose (grass, flowers, mushrooms) and earns their worth plus a bonus. Click it to make it root where it stands.",
      "用鼻子拱地：每隔几秒它会看看头下有没有植物，然后把鼻子够得着的小植物（草、花、蘑菇）统统拱出来，赚取它们的价值外加奖励。点击它，它就在原地拱地。",
      "Bökar upp marken med trynet: med några sekunders mellanrum letar den efter växter under huvudet och gräver sedan upp allt smått som växer inom räckhåll för trynet (gräs, blommor, svampar) och tjänar deras värde plus en bonus. Klicka på den så bökar den där den står.",
      "鼻で地面を掘り返します。数秒ごとに頭の下に植物がないか確かめ、鼻の届く範囲の小さな植物（草、花、キノコ）をすべて掘り起こして、その価値とボーナスを稼ぎます。クリックするとその場で掘ります。",
      "Retourne le sol de son groin : toutes les quelques secondes il cherche des plantes sous sa tête, puis déterre tout ce qui pousse de petit à portée de son groin (herbe, fleurs, champignons) et gagne leur valeur plus un bonus. Cliquez dessus pour qu'il fouille là où il est.",
      "Wühlt den Boden mit dem Rüssel um: Alle paar Sekunden sucht es Pflanzen unter seinem Kopf und gräbt dann alles Kleine aus, was in Reichweite seines Rüssels wächst (Gras, Blumen, Pilze), und verdient deren Wert und einen Bonus. Ein Klick, und es wühlt, wo es steht.",
      "Роет землю рылом: каждые несколько секунд ищет растения под головой, а затем выкапывает всё мелкое, что растёт в пределах досягаемости рыла (траву, цветы, грибы), и получает их стоимость и премию. Щёлкните по нему — и он начнёт рыть на месте.",
      "Hoza la tierra con el hocico: cada pocos segundos busca plantas bajo su cabeza y luego arranca todo lo pequeño que crece al alcance de su hocico (hierba, flores, setas) y gana su valor más una bonificación. Haz clic en él para que hoce donde está.",
      "Fuça a terra com o focinho: de poucos em poucos segundos procura plantas debaixo da cabeça e depois arranca tudo o que cresce de pequeno ao alcance do focinho (erva, flores, cogumelos) e ganha o seu valor mais um bónus. Clique nele para que fuce onde está."]),
    ("BeaverLodge", "Name",
     ["Beaver lodge", "河狸巢", "Bäverhydda", "ビーバーの巣", "Hutte de castor", "Biberburg", "Бобровая хатка",
      "Madriguera de castor", "Toca de castor"]),
    ("BeaverLodge_plural", "Plural name",
     ["Beaver lodges", "河狸巢", "Bäverhyddor", "ビーバーの巣", "Huttes de castor", "Biberburgen", "Бобровых хаток",
      "Madrigueras de castor", "Tocas de castor"]),
]

if __name__ == "__main__":
    upsert_into_table(ROWS)
