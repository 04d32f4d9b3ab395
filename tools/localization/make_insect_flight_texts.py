#!/usr/bin/env python3
"""The texts of the mosquito and the bark-beetle swarm: the mosquito's description in the animal panel,
the swarm tool's description, and the red refusals the swarm shows over a tree. Their names come with
the other kinds' (make_animal_names.py).
Run: python3 tools/localization/make_insect_flight_texts.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from table import upsert_into_table  # noqa: E402

DESCRIPTION = "Description; links: keep the [..](..) parts"

ROWS = [
    ("Mosquito_info", DESCRIPTION,
     ["A tiny insect that drifts above the ground and the ponds. It seeks out [deer](E:Deer) and other mammals, or a [sundew](E:Sundew), settles on them for a moment and earns points for every bite. It rests through the winter, and spiders, frogs and dragonflies catch it.",
      "一种在地面和水塘上空飘荡的小昆虫。它会寻找[鹿](E:Deer)和其他哺乳动物，或者一株[茅膏菜](E:Sundew)，在上面停留片刻，每叮咬一次都能获得分数。它在冬天休眠，蜘蛛、青蛙和蜻蜓会捕捉它。",
      "En liten insekt som svävar över marken och dammarna. Den söker upp [rådjur](E:Deer) och andra däggdjur, eller en [sileshår](E:Sundew), sätter sig på dem en stund och ger poäng för varje bett. Den vilar över vintern, och spindlar, grodor och trollsländor fångar den.",
      "地面や池の上をふわふわと飛ぶ小さな虫。[シカ](E:Deer)などの哺乳類や[モウセンゴケ](E:Sundew)を探してしばらく止まり、刺すたびにポイントを得ます。冬のあいだは休み、クモやカエル、トンボに捕まります。",
      "Un minuscule insecte qui flotte au-dessus du sol et des mares. Il recherche les [cerfs](E:Deer) et les autres mammifères, ou une [droséra](E:Sundew), s'y pose un instant et rapporte des points à chaque piqûre. Il se repose pendant l'hiver, et les araignées, les grenouilles et les libellules l'attrapent.",
      "Ein winziges Insekt, das über dem Boden und den Teichen treibt. Es sucht [Hirsche](E:Deer) und andere Säugetiere oder einen [Sonnentau](E:Sundew) auf, setzt sich kurz darauf und bringt für jeden Stich Punkte. Den Winter über ruht es, und Spinnen, Frösche und Libellen fangen es.",
      "Крошечное насекомое, которое парит над землёй и прудами. Оно отыскивает [оленей](E:Deer) и других млекопитающих или [росянку](E:Sundew), ненадолго садится на них и приносит очки за каждый укус. Зиму оно пережидает в покое, а ловят его пауки, лягушки и стрекозы.",
      "Un insecto diminuto que flota sobre el suelo y las charcas. Busca [ciervos](E:Deer) y otros mamíferos, o una [drosera](E:Sundew), se posa en ellos un momento y gana puntos con cada picadura. Descansa durante el invierno, y las arañas, las ranas y las libélulas lo atrapan.",
      "Um inseto minúsculo que paira sobre o chão e os lagos. Procura [veados](E:Deer) e outros mamíferos, ou uma [drósera](E:Sundew), pousa neles por um momento e ganha pontos a cada picada. Descansa durante o inverno, e as aranhas, as rãs e as libélulas apanham-no."]),
    ("BarkBeetleSwarm_info", DESCRIPTION,
     ["Sets a swarm of bark beetles on a weakened tree. The beetles fly in from far away, each takes a bite of the tree's health and earns a point, and then they leave the forest. The healthier the tree, the more the swarm costs; a healthy tree is refused.",
      "让一群树皮甲虫去侵袭一棵衰弱的树。甲虫从远处飞来，每只都会啃掉树的一点健康并获得一分，然后离开森林。树越健康，虫群越贵；健康的树会被拒绝。",
      "Släpper en svärm barkborrar på ett försvagat träd. Barkborrarna flyger in långt ifrån, var och en tar en tugga av trädets hälsa och ger en poäng, och sedan lämnar de skogen. Ju friskare trädet är, desto mer kostar svärmen; ett friskt träd avvisas.",
      "弱った木にキクイムシの群れを放ちます。甲虫は遠くから飛んできて、それぞれが木の健康を少しかじって1ポイントを得ると、森から去っていきます。木が健康なほど群れは高くつき、健康な木には放てません。",
      "Lâche un essaim de scolytes sur un arbre affaibli. Les scolytes arrivent de loin, chacun prend une bouchée de la santé de l'arbre et rapporte un point, puis ils quittent la forêt. Plus l'arbre est sain, plus l'essaim coûte cher ; un arbre en bonne santé est refusé.",
      "Lässt einen Schwarm Borkenkäfer auf einen geschwächten Baum los. Die Käfer fliegen von weit her ein, jeder nimmt einen Bissen von der Gesundheit des Baums und bringt einen Punkt, dann verlassen sie den Wald. Je gesünder der Baum, desto teurer der Schwarm; ein gesunder Baum wird abgelehnt.",
      "Насылает рой короедов на ослабленное дерево. Жуки прилетают издалека, каждый откусывает немного здоровья дерева и приносит очко, а потом они покидают лес. Чем здоровее дерево, тем дороже рой; на здоровое дерево его наслать нельзя.",
      "Suelta un enjambre de escarabajos de la corteza sobre un árbol debilitado. Los escarabajos llegan volando desde lejos, cada uno le quita un bocado de salud al árbol y gana un punto, y después abandonan el bosque. Cuanto más sano está el árbol, más cuesta el enjambre; un árbol sano se rechaza.",
      "Solta um enxame de escaravelhos-da-casca sobre uma árvore enfraquecida. Os escaravelhos chegam a voar de longe, cada um tira uma dentada da saúde da árvore e ganha um ponto, e depois deixam a floresta. Quanto mais saudável a árvore, mais custa o enxame; uma árvore saudável é recusada."]),
    ("too_high_tree_health_format", "Red refusal over a tree: %.0f the tree's health in percent, %.0f the highest allowed; %% is a percent sign",
     ["Tree too healthy (%.0f%%, at most %.0f%%)",
      "树太健康了（%.0f%%，最多 %.0f%%）",
      "Trädet är för friskt (%.0f %%, högst %.0f %%)",
      "木が健康すぎます（%.0f%%、上限 %.0f%%）",
      "Arbre trop sain (%.0f %%, au plus %.0f %%)",
      "Baum zu gesund (%.0f %%, höchstens %.0f %%)",
      "Дерево слишком здоровое (%.0f%%, не больше %.0f%%)",
      "Árbol demasiado sano (%.0f %%, como máximo %.0f %%)",
      "Árvore demasiado saudável (%.0f%%, no máximo %.0f%%)"]),
    ("already_targeted_by_bark_beetles", "Red refusal over a tree that a swarm is already attacking",
     ["Bark beetles are already on this tree",
      "这棵树上已经有树皮甲虫了",
      "Barkborrar angriper redan det här trädet",
      "この木はすでにキクイムシに襲われています",
      "Des scolytes attaquent déjà cet arbre",
      "Borkenkäfer befallen diesen Baum bereits",
      "На это дерево уже напали короеды",
      "Los escarabajos ya atacan este árbol",
      "Os escaravelhos já atacam esta árvore"]),
]

if __name__ == "__main__":
    upsert_into_table(ROWS)
