#!/usr/bin/env python3
"""The texts of the forest floor's walkers and crawlers: the descriptions of the capercaillie, the newt,
the adder and the earthworm in the animal panel, and the first-time note over an eaten egg. Their names
come with the other animals' (make_animal_names.py).
Run: python3 tools/localization/make_ground_life_texts.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from table import upsert_into_table  # noqa: E402

DESCRIPTION = "Description; links: keep the [..](..) parts"

ROWS = [
    ("WoodGrouse_info", DESCRIPTION,
     ["A large forest bird that strides along the ground and paddles across ponds. Click it and it lays an egg for balance points; it lays a few by itself every year. Eggs left on the ground rot away, but an egg eater that finds one enriches the soil.",
      "一种在地面上阔步行走、也会划水渡过池塘的大型森林鸟类。点击它就会产下一枚蛋并获得平衡点；它每年也会自己产几枚。留在地上的蛋会慢慢腐烂，但被食蛋动物吃掉时会让土壤更肥沃。",
      "En stor skogsfågel som kliver fram längs marken och paddlar över dammar. Klicka på den så lägger den ett ägg för balanspoäng; några lägger den själv varje år. Ägg som blir liggande ruttnar bort, men en äggätare som hittar ett gör jorden rikare.",
      "地面を大股で歩き、池を泳いで渡る大きな森の鳥です。クリックすると卵を産み、バランスポイントが得られます。毎年いくつかは自分で産みます。地面に残った卵は腐ってしまいますが、卵を食べる動物が見つけると土が豊かになります。",
      "Un grand oiseau forestier qui arpente le sol et traverse les mares à la nage. Cliquez dessus et il pond un œuf contre des points d'équilibre ; il en pond aussi quelques-uns chaque année. Les œufs laissés au sol pourrissent, mais un mangeur d'œufs qui en trouve un enrichit le sol.",
      "Ein großer Waldvogel, der über den Boden schreitet und über Teiche paddelt. Klicke ihn an, und er legt ein Ei für Gleichgewichtspunkte; ein paar legt er jedes Jahr von selbst. Liegen gebliebene Eier verrotten, doch ein Eierdieb, der eines findet, macht den Boden reicher.",
      "Крупная лесная птица, которая вышагивает по земле и переплывает пруды. Нажмите на неё, и она снесёт яйцо за очки баланса; несколько яиц в год она сносит сама. Оставшиеся на земле яйца портятся, но поедатель яиц, нашедший одно, делает почву богаче.",
      "Una gran ave del bosque que camina a zancadas por el suelo y cruza las charcas nadando. Haz clic en ella y pondrá un huevo a cambio de puntos de equilibrio; cada año pone algunos por su cuenta. Los huevos que quedan en el suelo se pudren, pero un comedor de huevos que encuentra uno enriquece la tierra.",
      "Uma grande ave da floresta que caminha a passos largos pelo chão e atravessa lagos a nadar. Clique nela e põe um ovo em troca de pontos de equilíbrio; todos os anos põe alguns por si. Os ovos deixados no chão apodrecem, mas um comedor de ovos que encontre um enriquece o solo."]),
    ("Salamander_info", DESCRIPTION,
     ["A small amphibian that walks the ground and on through ponds, eating the [ants](E:AntHill) that come near its head. Click it and it drops its tail for balance points; a hunter that strikes at it gets only the tail. The tail grows back in spring.",
      "一种在地面上爬行、也能一直走进池塘的小型两栖动物，会吃掉靠近它头部的[蚂蚁](E:AntHill)。点击它，它就会断尾并给你平衡点；捕食者扑向它时也只能得到尾巴。尾巴会在春天重新长出来。",
      "Ett litet groddjur som vandrar längs marken och vidare genom dammar och äter de [myror](E:AntHill) som kommer nära huvudet. Klicka på den så släpper den svansen för balanspoäng; ett rovdjur som hugger efter den får bara svansen. Svansen växer ut igen på våren.",
      "地面を歩き、そのまま池の中まで進んでいく小さな両生類で、頭の近くに来た[アリ](E:AntHill)を食べます。クリックすると尻尾を切ってバランスポイントをくれます。襲いかかった捕食者も尻尾しか手に入れられません。尻尾は春にまた生えてきます。",
      "Un petit amphibien qui marche au sol et poursuit sa route à travers les mares, en mangeant les [fourmis](E:AntHill) qui passent près de sa tête. Cliquez dessus et il abandonne sa queue contre des points d'équilibre ; un chasseur qui l'attaque n'obtient que la queue. Elle repousse au printemps.",
      "Ein kleiner Lurch, der über den Boden und weiter durch Teiche läuft und die [Ameisen](E:AntHill) frisst, die seinem Kopf nahe kommen. Klicke ihn an, und er wirft für Gleichgewichtspunkte seinen Schwanz ab; ein Jäger, der nach ihm schnappt, bekommt nur den Schwanz. Im Frühling wächst er nach.",
      "Маленькое земноводное, которое ходит по земле и дальше через пруды, поедая [муравьёв](E:AntHill), оказавшихся у его головы. Нажмите на него, и он отбросит хвост за очки баланса; хищник, напавший на него, получит только хвост. Весной хвост отрастает.",
      "Un pequeño anfibio que camina por el suelo y sigue a través de las charcas, comiéndose las [hormigas](E:AntHill) que se acercan a su cabeza. Haz clic en él y soltará la cola a cambio de puntos de equilibrio; un cazador que lo ataque solo se lleva la cola. Le vuelve a crecer en primavera.",
      "Um pequeno anfíbio que anda pelo chão e segue através dos lagos, comendo as [formigas](E:AntHill) que se aproximam da sua cabeça. Clique nele e larga a cauda em troca de pontos de equilíbrio; um caçador que o ataque fica só com a cauda. Volta a crescer na primavera."]),
    ("Snake_info", DESCRIPTION,
     ["A venomous snake that slithers over the ground and swims across ponds. It strikes at frogs, voles and [newts](E:Salamander) ahead of it and eats the eggs it crosses, which enriches the soil. Click it to make it strike.",
      "一种有毒的蛇，在地面上蜿蜒爬行，也会游过池塘。它会扑咬前方的青蛙、田鼠和[蝾螈](E:Salamander)，并吃掉路过的蛋，让土壤更肥沃。点击它就能让它出击。",
      "En giftorm som ringlar fram över marken och simmar över dammar. Den hugger efter grodor, sorkar och [vattensalamandrar](E:Salamander) framför sig och äter de ägg den passerar, vilket gör jorden rikare. Klicka på den för att få den att hugga.",
      "地面を這い進み、池を泳いで渡る毒ヘビです。前にいるカエル、ハタネズミ、[イモリ](E:Salamander)に襲いかかり、通りがかった卵を食べて土を豊かにします。クリックすると攻撃させられます。",
      "Un serpent venimeux qui ondule sur le sol et traverse les mares à la nage. Il frappe les grenouilles, les campagnols et les [tritons](E:Salamander) devant lui et mange les œufs qu'il croise, ce qui enrichit le sol. Cliquez dessus pour le faire frapper.",
      "Eine Giftschlange, die über den Boden gleitet und durch Teiche schwimmt. Sie stößt nach Fröschen, Wühlmäusen und [Molchen](E:Salamander) vor sich und frisst die Eier, über die sie kriecht, was den Boden reicher macht. Klicke sie an, damit sie zustößt.",
      "Ядовитая змея, которая ползёт по земле и переплывает пруды. Она бросается на лягушек, полёвок и [тритонов](E:Salamander) впереди себя и поедает встреченные яйца, делая почву богаче. Нажмите на неё, чтобы она сделала бросок.",
      "Una serpiente venenosa que repta por el suelo y cruza las charcas nadando. Ataca a las ranas, los topillos y los [tritones](E:Salamander) que tiene delante y se come los huevos que encuentra, lo que enriquece la tierra. Haz clic en ella para que ataque.",
      "Uma cobra venenosa que rasteja pelo chão e atravessa lagos a nadar. Ataca as rãs, os ratos-do-campo e os [tritões](E:Salamander) à sua frente e come os ovos por onde passa, o que enriquece o solo. Clique nela para a fazer atacar."]),
    ("Earthworm_info", DESCRIPTION,
     ["A worm that crawls under the trees and turns back where the cover ends, at water and at steep steps. It leaves droppings that earn balance points, more when it is next to a fallen trunk or a dead tree, which it slowly breaks down. Click a rested worm for a dropping. It hides underground in winter.",
      "一种在树下爬行的蠕虫，在树荫尽头、水边和陡坡处会掉头。它留下的粪便能带来平衡点；如果旁边有倒下的树干或枯树，它会慢慢分解它们，得分也更多。点击一条休息好的蚯蚓就能得到一份粪便。冬天它会躲到地下。",
      "En mask som kryper under träden och vänder där skuggan tar slut, vid vatten och vid branta steg. Den lämnar spillning som ger balanspoäng, mer när den är nära en fallen stam eller ett dött träd, som den sakta bryter ner. Klicka på en utvilad mask för spillning. På vintern gömmer den sig under jorden.",
      "木の下を這い、木陰が終わるところや水辺、急な段差で引き返すミミズです。バランスポイントになるふんを残し、倒れた幹や枯れ木のそばではそれを少しずつ分解するので、より多くのポイントになります。休んだミミズをクリックするとふんをします。冬は地中に隠れます。",
      "Un ver qui rampe sous les arbres et fait demi-tour là où l'ombre s'arrête, au bord de l'eau et devant les marches raides. Il laisse des déjections qui rapportent des points d'équilibre, davantage près d'un tronc tombé ou d'un arbre mort, qu'il décompose lentement. Cliquez sur un ver reposé pour une déjection. L'hiver, il se cache sous terre.",
      "Ein Wurm, der unter den Bäumen kriecht und umkehrt, wo ihr Schatten endet, am Wasser und an steilen Stufen. Er hinterlässt Losung, die Gleichgewichtspunkte bringt, mehr neben einem gefallenen Stamm oder einem toten Baum, den er langsam zersetzt. Klicke einen ausgeruhten Wurm an, damit er Losung hinterlässt. Im Winter versteckt er sich unter der Erde.",
      "Червь, который ползает под деревьями и поворачивает назад там, где кончается их тень, у воды и у крутых уступов. Он оставляет помёт, приносящий очки баланса, и больше, если рядом упавший ствол или мёртвое дерево, которые он понемногу разлагает. Нажмите на отдохнувшего червя, чтобы получить помёт. Зимой он прячется под землёй.",
      "Un gusano que se arrastra bajo los árboles y da la vuelta donde acaba su sombra, junto al agua y ante los escalones empinados. Deja excrementos que dan puntos de equilibrio, más si está junto a un tronco caído o un árbol muerto, que descompone poco a poco. Haz clic en un gusano descansado para que deje un excremento. En invierno se esconde bajo tierra.",
      "Uma minhoca que rasteja debaixo das árvores e dá meia-volta onde a sombra acaba, junto à água e diante de degraus íngremes. Deixa dejetos que dão pontos de equilíbrio, mais quando está junto a um tronco caído ou a uma árvore morta, que decompõe lentamente. Clique numa minhoca descansada para que deixe um dejeto. No inverno esconde-se debaixo da terra."]),
    ("egg_ground_info", "First-time note over the first egg an animal eats",
     ["An egg was eaten! The eater leaves the soil around it richer, and the more kinds of animals that enrich one stretch of ground, the better the plants grow there.",
      "一枚蛋被吃掉了！吃蛋的动物让周围的土壤变得更肥沃。给同一片土地施肥的动物种类越多，那里的植物就长得越好。",
      "Ett ägg blev uppätet! Den som åt det gör jorden omkring rikare, och ju fler sorters djur som göder samma bit mark, desto bättre växer plantorna där.",
      "卵が食べられました！食べた動物がまわりの土を豊かにします。同じ場所の土を肥やす動物の種類が多いほど、そこの植物はよく育ちます。",
      "Un œuf a été mangé ! Celui qui l'a mangé enrichit le sol tout autour, et plus les espèces d'animaux qui enrichissent un même coin de terre sont nombreuses, mieux les plantes y poussent.",
      "Ein Ei wurde gefressen! Wer es gefressen hat, macht den Boden ringsum reicher, und je mehr Tierarten dasselbe Stück Boden düngen, desto besser wachsen dort die Pflanzen.",
      "Яйцо съедено! Съевший его делает почву вокруг богаче, и чем больше видов животных удобряют один участок земли, тем лучше там растут растения.",
      "¡Se han comido un huevo! Quien se lo comió deja la tierra de alrededor más rica, y cuantas más clases de animales abonan un mismo trozo de suelo, mejor crecen allí las plantas.",
      "Um ovo foi comido! Quem o comeu deixa o solo à volta mais rico, e quantas mais espécies de animais adubam o mesmo pedaço de chão, melhor crescem lá as plantas."]),
]

if __name__ == "__main__":
    upsert_into_table(ROWS)
