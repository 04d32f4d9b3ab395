#!/usr/bin/env python3
"""The frog's and the dragonfly's texts: their descriptions in the animal panel (their names and plurals
come from make_animal_names.py).
Run: python3 tools/localization/make_frog_dragonfly_texts.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from table import upsert_into_table  # noqa: E402

DESCRIPTION = "Description; links: keep the [..](..) parts"

ROWS = [
    ("Frog_info", DESCRIPTION,
     ["A pond-side hunter that hops along the ground and swims in ponds. Its long tongue snatches [mosquitoes](E:Mosquito), [flies](E:Housefly), [snails](E:Snail) and other small animals in front of it, earning their price and more. Click it to make it hunt, or to leap when nothing is in reach; a snail that is eating or hiding in its shell turns the tongue away.",
      "生活在池塘边的猎手，在地面上跳跃，也会在池塘里游泳。它长长的舌头能抓住面前的[蚊子](E:Mosquito)、[苍蝇](E:Housefly)、[蜗牛](E:Snail)等小动物，赚取它们的价格外加额外点数。点击它让它捕猎；够不到猎物时它会跳起来。正在进食或缩在壳里的蜗牛能挡开它的舌头。",
      "En jägare vid dammkanten som hoppar fram längs marken och simmar i dammar. Dess långa tunga fångar [myggor](E:Mosquito), [flugor](E:Housefly), [sniglar](E:Snail) och andra smådjur framför den och ger deras pris och lite till. Klicka på den så jagar den, eller hoppar när inget finns inom räckhåll; en snigel som äter eller gömmer sig i skalet avvärjer tungan.",
      "池のほとりの狩人。地面をぴょんぴょん跳ね、池では泳ぎます。長い舌で目の前の[蚊](E:Mosquito)、[ハエ](E:Housefly)、[カタツムリ](E:Snail)などの小さな生き物を捕まえ、その価格に加えてポイントを稼ぎます。クリックすると狩りをし、届く獲物がいなければ跳び上がります。食事中や殻にこもったカタツムリは舌をはね返します。",
      "Un chasseur du bord des mares qui sautille sur le sol et nage dans les étangs. Sa longue langue attrape les [moustiques](E:Mosquito), les [mouches](E:Housefly), les [escargots](E:Snail) et d'autres petits animaux devant lui, rapportant leur prix et davantage. Cliquez dessus pour qu'il chasse, ou qu'il bondisse quand rien n'est à sa portée ; un escargot qui mange ou se cache dans sa coquille repousse la langue.",
      "Ein Jäger am Teichrand, der über den Boden hüpft und in Teichen schwimmt. Seine lange Zunge schnappt [Mücken](E:Mosquito), [Fliegen](E:Housefly), [Schnecken](E:Snail) und andere kleine Tiere vor ihm und bringt ihren Preis und mehr ein. Klicke ihn an, damit er jagt, oder springt, wenn nichts in Reichweite ist; eine Schnecke, die frisst oder sich in ihr Haus zurückzieht, wehrt die Zunge ab.",
      "Охотник с берега пруда: прыгает по земле и плавает в прудах. Длинным языком он хватает [комаров](E:Mosquito), [мух](E:Housefly), [улиток](E:Snail) и других мелких животных перед собой, принося их цену и ещё немного. Нажмите на него, чтобы он охотился, или чтобы прыгнул, когда добычи рядом нет; улитка, которая ест или прячется в раковине, отбивает язык.",
      "Un cazador de la orilla del estanque que avanza a saltos por el suelo y nada en los estanques. Su larga lengua atrapa [mosquitos](E:Mosquito), [moscas](E:Housefly), [caracoles](E:Snail) y otros animales pequeños que tiene delante, ganando su precio y algo más. Haz clic en ella para que cace, o para que salte cuando no hay nada a su alcance; un caracol que come o se esconde en su concha desvía la lengua.",
      "Um caçador da beira do lago que avança aos saltos pelo chão e nada nos lagos. A sua língua comprida apanha [mosquitos](E:Mosquito), [moscas](E:Housefly), [caracóis](E:Snail) e outros animais pequenos à sua frente, ganhando o preço deles e mais um pouco. Clique nela para caçar, ou para saltar quando nada está ao alcance; um caracol que come ou se esconde na concha desvia a língua."]),
    ("Dragonfly_info", DESCRIPTION,
     ["A swift hunter of the air that hovers in place, then darts off to a new spot above the ground or the water. It chases [flies](E:Housefly) first and [mosquitoes](E:Mosquito) next, catching them in flight for their price and more. Click it to send it hunting. It rests through the winter.",
      "敏捷的空中猎手，先在空中悬停，再猛地冲向地面或水面上方的新位置。它优先追捕[苍蝇](E:Housefly)，其次是[蚊子](E:Mosquito)，在飞行中捕获它们，赚取它们的价格外加额外点数。点击它让它去捕猎。冬天它会休息。",
      "En snabb jägare i luften som står stilla i luften och sedan pilar iväg till en ny plats ovanför marken eller vattnet. Den jagar [flugor](E:Housefly) först och [myggor](E:Mosquito) sedan och fångar dem i flykten för deras pris och lite till. Klicka på den så ger den sig ut på jakt. Den vilar under vintern.",
      "空中の素早い狩人。その場でホバリングしたあと、地面や水面の上の新しい場所へさっと飛び移ります。まず[ハエ](E:Housefly)を、次に[蚊](E:Mosquito)を追い、飛びながら捕まえて、その価格に加えてポイントを稼ぎます。クリックすると狩りに出ます。冬の間は休みます。",
      "Un chasseur rapide des airs qui fait du surplace, puis file vers un nouvel endroit au-dessus du sol ou de l'eau. Il poursuit d'abord les [mouches](E:Housefly), puis les [moustiques](E:Mosquito), et les attrape en vol pour leur prix et davantage. Cliquez dessus pour l'envoyer chasser. Il se repose pendant l'hiver.",
      "Ein flinker Jäger der Lüfte, der auf der Stelle schwebt und dann zu einem neuen Platz über dem Boden oder dem Wasser schießt. Er jagt zuerst [Fliegen](E:Housefly), dann [Mücken](E:Mosquito) und fängt sie im Flug für ihren Preis und mehr. Klicke ihn an, um ihn auf die Jagd zu schicken. Im Winter ruht er.",
      "Быстрый воздушный охотник: зависает на месте, а затем стремительно перелетает на новое место над землёй или водой. Сначала преследует [мух](E:Housefly), потом [комаров](E:Mosquito) и ловит их на лету, принося их цену и ещё немного. Нажмите на неё, чтобы отправить её на охоту. Зимой она отдыхает.",
      "Un veloz cazador del aire que se queda suspendido en el sitio y luego sale disparado hacia un nuevo punto sobre el suelo o el agua. Persigue primero a las [moscas](E:Housefly) y después a los [mosquitos](E:Mosquito), y los atrapa en pleno vuelo por su precio y algo más. Haz clic en ella para mandarla a cazar. Descansa durante el invierno.",
      "Um caçador veloz do ar que paira no mesmo sítio e depois dispara para um novo ponto acima do chão ou da água. Persegue primeiro as [moscas](E:Housefly) e depois os [mosquitos](E:Mosquito), apanhando-os em pleno voo pelo seu preço e mais um pouco. Clique nela para a mandar caçar. Descansa durante o inverno."]),
]

if __name__ == "__main__":
    upsert_into_table(ROWS)
