#!/usr/bin/env python3
"""The texts of the woodpecker and the swan: their descriptions in the animal panel. Their names come with
the other animals' (make_animal_names.py).
Run: python3 tools/localization/make_woodpecker_swan_texts.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from table import upsert_into_table  # noqa: E402

DESCRIPTION = "Description; links: keep the [..](..) parts"

ROWS = [
    ("Woodpecker_info", DESCRIPTION,
     ["A black and white bird with a red cap that flies from tree to tree. It clings to the steep, thick part of a trunk high above the ground and drums on it in short bouts, earning a point for every peck. Click a pecking woodpecker and it carves a tree hole for 50 balance points; it carves a few by itself every year. Every hole costs the tree a little of its health.",
      "一种头顶红色、黑白相间的鸟，在树与树之间飞来飞去。它攀在离地很高的粗壮陡直的树干上，一阵一阵地啄击，每啄一下得一分。点击正在啄木的啄木鸟，它就会凿出一个树洞，获得 50 平衡点；它每年也会自己凿几个。每个树洞都会让树损失一点健康。",
      "En svartvit fågel med röd hätta som flyger från träd till träd. Den klamrar sig fast vid den branta, tjocka delen av en stam högt över marken och hackar i korta omgångar, en poäng för varje hack. Klicka på en hackande hackspett så hackar den ut ett trädhål för 50 balanspoäng; några hackar den ut själv varje år. Varje hål kostar trädet lite av dess hälsa.",
      "赤い帽子をかぶった白黒の鳥で、木から木へと飛び回ります。地面から高い、太く切り立った幹にしがみつき、短い間隔でつつき、ひとつつきごとに1ポイントを得ます。つついているキツツキをクリックすると木に穴をあけ、50バランスポイントが得られます。毎年いくつかは自分であけます。穴ごとに木の健康が少し減ります。",
      "Un oiseau noir et blanc à calotte rouge qui vole d'arbre en arbre. Il s'agrippe à la partie raide et épaisse d'un tronc, haut au-dessus du sol, et le martèle par courtes séries, rapportant un point par coup de bec. Cliquez sur un pic qui tambourine et il creuse une loge dans l'arbre pour 50 points d'équilibre ; il en creuse aussi quelques-unes chaque année. Chaque loge coûte à l'arbre un peu de sa santé.",
      "Ein schwarz-weißer Vogel mit roter Kappe, der von Baum zu Baum fliegt. Er klammert sich hoch über dem Boden an den steilen, dicken Teil eines Stammes und hämmert in kurzen Folgen darauf, einen Punkt für jeden Schlag. Klicke einen hämmernden Specht an, und er meißelt für 50 Gleichgewichtspunkte eine Baumhöhle; ein paar meißelt er jedes Jahr von selbst. Jede Höhle kostet den Baum etwas Gesundheit.",
      "Чёрно-белая птица с красной шапочкой, которая перелетает с дерева на дерево. Она цепляется за крутую толстую часть ствола высоко над землёй и долбит её короткими сериями, принося очко за каждый удар. Нажмите на долбящего дятла, и он выдолбит дупло за 50 очков баланса; несколько дупел в год он делает сам. Каждое дупло немного отнимает у дерева здоровья.",
      "Un ave blanca y negra con un capirote rojo que vuela de árbol en árbol. Se agarra a la parte empinada y gruesa de un tronco, muy por encima del suelo, y lo golpea en tandas cortas, ganando un punto por cada picotazo. Haz clic en un pájaro carpintero que esté picoteando y excavará un hueco en el árbol por 50 puntos de equilibrio; cada año excava algunos por su cuenta. Cada hueco le cuesta al árbol un poco de salud.",
      "Uma ave preta e branca de barrete vermelho que voa de árvore em árvore. Agarra-se à parte íngreme e grossa de um tronco, bem acima do chão, e martela-a em séries curtas, ganhando um ponto por cada bicada. Clique num pica-pau que esteja a bicar e ele escava um buraco na árvore por 50 pontos de equilíbrio; todos os anos escava alguns por si. Cada buraco custa à árvore um pouco da sua saúde."]),
    ("Swan_info", DESCRIPTION,
     ["A large white bird that swims to and fro on wide open water. It bends its long neck down to eat [pondweed](E:PondWeed) for balance points and catches [sticklebacks](E:Stickleback) and [perches](E:Perch) that swim near its beak, earning their price and more. Click a swimming swan and it dips its head under the surface for a fish; it hunts a few times a year by itself.",
      "一种在宽阔水面上来回游动的大型白色鸟类。它弯下长长的脖子吃[眼子菜](E:PondWeed)获得平衡点，还会捉住游到嘴边的[刺鱼](E:Stickleback)和[鲈鱼](E:Perch)，获得它们的价值外加奖励。点击正在游动的天鹅，它就会把头探入水下捉鱼；它每年也会自己捕猎几次。",
      "En stor vit fågel som simmar fram och tillbaka på vida öppna vatten. Den böjer ner sin långa hals för att äta [nate](E:PondWeed) för balanspoäng och fångar [storspiggar](E:Stickleback) och [abborrar](E:Perch) som simmar nära näbben, och ger deras pris och mer därtill. Klicka på en simmande svan så doppar den huvudet under ytan efter en fisk; några gånger om året jagar den själv.",
      "広く開けた水面を行ったり来たり泳ぐ大きな白い鳥です。長い首を曲げて[ヒルムシロ](E:PondWeed)を食べてバランスポイントを得たり、くちばしの近くを泳ぐ[トゲウオ](E:Stickleback)や[パーチ](E:Perch)を捕らえて、その価値に上乗せしたポイントを得たりします。泳いでいるハクチョウをクリックすると、魚をねらって頭を水中に入れます。年に数回は自分で狩りをします。",
      "Un grand oiseau blanc qui nage en allers-retours sur les eaux larges et dégagées. Il plonge son long cou pour manger du [potamot](E:PondWeed) contre des points d'équilibre et attrape les [épinoches](E:Stickleback) et les [perches](E:Perch) qui passent près de son bec, rapportant leur prix et davantage. Cliquez sur un cygne qui nage et il plonge la tête sous la surface pour attraper un poisson ; il chasse aussi seul quelques fois par an.",
      "Ein großer weißer Vogel, der auf weitem offenem Wasser hin und her schwimmt. Er beugt seinen langen Hals hinab, um [Laichkraut](E:PondWeed) für Gleichgewichtspunkte zu fressen, und fängt [Stichlinge](E:Stickleback) und [Barsche](E:Perch), die nahe an seinem Schnabel schwimmen, was ihren Preis und mehr einbringt. Klicke einen schwimmenden Schwan an, und er taucht den Kopf nach einem Fisch unter die Oberfläche; ein paarmal im Jahr jagt er von selbst.",
      "Крупная белая птица, которая плавает туда и обратно по широкой открытой воде. Она склоняет длинную шею, чтобы есть [рдест](E:PondWeed) за очки баланса, и ловит [колюшек](E:Stickleback) и [окуней](E:Perch), проплывающих у клюва, принося их цену и сверх того. Нажмите на плывущего лебедя, и он опустит голову под воду за рыбой; несколько раз в год он охотится сам.",
      "Un ave grande y blanca que nada de un lado a otro en aguas anchas y abiertas. Inclina su largo cuello para comer [espiga de agua](E:PondWeed) a cambio de puntos de equilibrio y atrapa los [espinosos](E:Stickleback) y las [percas](E:Perch) que nadan cerca de su pico, ganando su precio y algo más. Haz clic en un cisne que nade y meterá la cabeza bajo la superficie en busca de un pez; caza por su cuenta unas cuantas veces al año.",
      "Uma grande ave branca que nada de um lado para o outro em águas largas e abertas. Dobra o longo pescoço para comer [limo-mole](E:PondWeed) em troca de pontos de equilíbrio e apanha os [esgana-gatas](E:Stickleback) e as [percas](E:Perch) que nadam perto do bico, ganhando o seu preço e mais ainda. Clique num cisne a nadar e ele mergulha a cabeça sob a superfície à procura de um peixe; caça por si algumas vezes por ano."]),
]

if __name__ == "__main__":
    upsert_into_table(ROWS)
