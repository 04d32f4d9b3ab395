#!/usr/bin/env python3
"""The marten's and the badger's texts: their descriptions in the animal panel and the warnings a click
shows when there is nothing for them to do. Run: python3 tools/localization/make_marten_badger_texts.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from table import upsert_into_table  # noqa: E402

DESCRIPTION = "Description; links: keep the [..](..) parts"
WARNING = "Warning shown over an animal the player clicked when it has nothing to do there"

ROWS = [
    ("Marten_info", DESCRIPTION,
     ["Hunts in the trees: it climbs after [squirrels](E:Squirrel) and nesting chaffinches along the branches, and eats eggs it finds on the ground. Click it near a tree with prey and it climbs at once.",
      "在树上捕猎：沿着树枝追捕[松鼠](E:Squirrel)和正在筑巢的燕雀，也吃地上找到的鸟蛋。在有猎物的树旁点击它，它会立刻爬上去。",
      "Jagar i träden: den klättrar längs grenarna efter [ekorrar](E:Squirrel) och häckande bofinkar och äter ägg den hittar på marken. Klicka på den nära ett träd med byte så klättrar den genast.",
      "木の上で狩りをします。枝づたいに[リス](E:Squirrel)や巣ごもり中のアトリを追い、地面で見つけた卵も食べます。獲物のいる木の近くでクリックすると、すぐに登ります。",
      "Chasse dans les arbres : elle grimpe le long des branches après les [écureuils](E:Squirrel) et les pinsons au nid, et mange les œufs trouvés au sol. Cliquez dessus près d'un arbre avec une proie et elle grimpe aussitôt.",
      "Jagt in den Bäumen: Er klettert die Äste entlang hinter [Eichhörnchen](E:Squirrel) und brütenden Buchfinken her und frisst Eier, die er am Boden findet. Ein Klick nahe einem Baum mit Beute, und er klettert sofort hinauf.",
      "Охотится на деревьях: лезет по ветвям за [белками](E:Squirrel) и насиживающими зябликами и ест яйца, найденные на земле. Щёлкните по ней у дерева с добычей — и она тут же полезет наверх.",
      "Caza en los árboles: trepa por las ramas tras las [ardillas](E:Squirrel) y los pinzones que anidan, y come los huevos que encuentra en el suelo. Haz clic en ella junto a un árbol con presas y trepará enseguida.",
      "Caça nas árvores: sobe pelos ramos atrás de [esquilos](E:Squirrel) e tentilhões no ninho, e come os ovos que encontra no chão. Clique nela perto de uma árvore com presas e ela sobe logo."]),
    ("Badger_info", DESCRIPTION,
     ["Digs its den into hills: it walks into the hillside throwing up dirt, eats the tree roots it meets and clears the stones in its way. It also eats eggs it finds. Click it beside a hill and it starts digging.",
      "在山丘里挖洞：它一边抛土一边走进山坡，吃掉遇到的树根，清走挡路的石头。它也吃找到的鸟蛋。在山丘旁点击它，它就开始挖。",
      "Gräver sitt gryt i kullar: den går in i sluttningen och kastar upp jord, äter trädrötterna den möter och röjer undan stenarna i vägen. Den äter också ägg den hittar. Klicka på den bredvid en kulle så börjar den gräva.",
      "丘に巣穴を掘ります。土をかき上げながら斜面に入っていき、出会った木の根を食べ、行く手の石を取り除きます。見つけた卵も食べます。丘のそばでクリックすると掘り始めます。",
      "Creuse son terrier dans les collines : il s'enfonce dans le versant en projetant de la terre, mange les racines qu'il rencontre et dégage les pierres sur son chemin. Il mange aussi les œufs qu'il trouve. Cliquez dessus près d'une colline et il se met à creuser.",
      "Gräbt seinen Bau in Hügel: Er läuft Erde werfend in den Hang, frisst die Baumwurzeln, auf die er trifft, und räumt die Steine aus dem Weg. Auch Eier, die er findet, frisst er. Ein Klick neben einem Hügel, und er beginnt zu graben.",
      "Роет нору в холмах: уходит в склон, выбрасывая землю, съедает попавшиеся корни деревьев и убирает камни с пути. Ест и найденные яйца. Щёлкните по нему рядом с холмом — и он начнёт копать.",
      "Excava su tejonera en las colinas: se mete en la ladera echando tierra, come las raíces que encuentra y aparta las piedras del camino. También come los huevos que encuentra. Haz clic en él junto a una colina y empezará a cavar.",
      "Escava a sua toca nas colinas: entra pela encosta atirando terra, come as raízes que encontra e tira as pedras do caminho. Também come os ovos que encontra. Clique nele ao lado de uma colina e ele começa a cavar."]),
    ("must_be_close_to_tree_with_prey", WARNING,
     ["Must be close to a tree with prey",
      "必须靠近有猎物的树",
      "Måste vara nära ett träd med byte",
      "獲物のいる木の近くにいる必要があります",
      "Doit être près d'un arbre avec une proie",
      "Muss nahe an einem Baum mit Beute sein",
      "Нужно быть рядом с деревом, где есть добыча",
      "Debe estar cerca de un árbol con presas",
      "Tem de estar perto de uma árvore com presas"]),
    ("must_be_next_to_hill", WARNING,
     ["Must be next to a hill",
      "必须在山丘旁边",
      "Måste vara bredvid en kulle",
      "丘のそばにいる必要があります",
      "Doit être à côté d'une colline",
      "Muss neben einem Hügel sein",
      "Нужно быть рядом с холмом",
      "Debe estar junto a una colina",
      "Tem de estar ao lado de uma colina"]),
]

if __name__ == "__main__":
    upsert_into_table(ROWS)
