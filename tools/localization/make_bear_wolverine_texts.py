#!/usr/bin/env python3
"""The texts of the bear and the wolverine: the two kinds' descriptions in the animal panel.
Run: python3 tools/localization/make_bear_wolverine_texts.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from table import upsert_into_table  # noqa: E402

DESCRIPTION = "Description; links: keep the [..](..) parts"

ROWS = [
    ("Bear_info", DESCRIPTION,
     ["A heavy wanderer of the forest floor whose droppings feed the soil. Click it beside a tall trunk and it rears up to rub its back: low twigs snap off, every seed on the [tree](A:Tree) flies, and the tree is a little worse for it.",
      "在林地上漫游的庞然大物，它的粪便能滋养土壤。在高大的树干旁点击它，它会站起来蹭背：低处的细枝折断落下，[树](A:Tree)上的每一粒种子都会飞散，树也会受到一点损伤。",
      "En tung vandrare på skogsbotten vars spillning göder jorden. Klicka på den bredvid en hög stam så reser den sig och kliar ryggen: låga kvistar bryts av, varje frö i [trädet](A:Tree) flyger iväg och trädet tar lite skada.",
      "林床をのし歩く大きな動物で、そのフンは土を肥やします。高い幹のそばでクリックすると、立ち上がって背中をこすりつけます。低い小枝は折れて落ち、[木](A:Tree)の種はすべて飛び散り、木は少し傷みます。",
      "Un lourd promeneur du sol forestier dont les excréments nourrissent la terre. Cliquez dessus près d'un grand tronc et il se dresse pour s'y frotter le dos : les rameaux bas se brisent, toutes les graines de l'[arbre](A:Tree) s'envolent et l'arbre en souffre un peu.",
      "Ein schwerer Wanderer des Waldbodens, dessen Losung den Boden düngt. Klicke ihn neben einem hohen Stamm an, und er richtet sich auf, um sich den Rücken zu scheuern: Niedrige Zweige brechen ab, alle Samen des [Baums](A:Tree) fliegen davon, und der Baum nimmt etwas Schaden.",
      "Тяжёлый странник лесной подстилки, чей помёт удобряет почву. Нажмите на него рядом с высоким стволом, и он встанет на задние лапы, чтобы почесать спину: нижние веточки обломятся, все семена с [дерева](A:Tree) разлетятся, а дерево немного пострадает.",
      "Un pesado caminante del suelo del bosque cuyos excrementos abonan la tierra. Haz clic en él junto a un tronco alto y se levantará para rascarse la espalda: las ramitas bajas se rompen, todas las semillas del [árbol](A:Tree) salen volando y el árbol sufre un poco.",
      "Um pesado andarilho do chão da floresta cujos excrementos adubam o solo. Clique nele ao lado de um tronco alto e ele ergue-se para coçar as costas: os raminhos baixos partem-se, todas as sementes da [árvore](A:Tree) voam e a árvore sofre um pouco."]),
    ("Wolverine_info", DESCRIPTION,
     ["A fearless hunter that lunges at nearly any animal it meets, from [rodents](A:Rodent) to moose and wolves. Click it and it lunges at once. A wolverine that has eaten every kind of prey earns a feast of its own.",
      "无所畏惧的猎手，几乎会扑向遇到的任何动物，从[啮齿动物](A:Rodent)到驼鹿和狼。点击它，它会立刻扑击。吃遍所有猎物种类的狼獾会赢得一场属于自己的盛宴。",
      "En orädd jägare som kastar sig över nästan vilket djur den än möter, från [gnagare](A:Rodent) till älgar och vargar. Klicka på den så gör den ett utfall direkt. En järv som har ätit alla slags byten får ett eget gästabud.",
      "恐れを知らない狩人で、出会ったほとんどの動物に飛びかかります。[げっ歯類](A:Rodent)からヘラジカやオオカミまで。クリックするとすぐに飛びかかります。あらゆる種類の獲物を食べたクズリは、ごちそうの実績を得ます。",
      "Un chasseur intrépide qui se jette sur presque tous les animaux qu'il croise, des [rongeurs](A:Rodent) aux élans et aux loups. Cliquez dessus et il bondit aussitôt. Un glouton qui a mangé toutes les sortes de proies gagne un festin bien à lui.",
      "Ein furchtloser Jäger, der sich auf fast jedes Tier stürzt, dem er begegnet, von [Nagetieren](A:Rodent) bis zu Elchen und Wölfen. Klicke ihn an, und er springt sofort vor. Ein Vielfraß, der jede Art von Beute gefressen hat, verdient sich ein eigenes Festmahl.",
      "Бесстрашный охотник, который бросается почти на любое встречное животное, от [грызунов](A:Rodent) до лосей и волков. Нажмите на неё, и она сразу сделает выпад. Росомаха, съевшая добычу всех видов, заслужит собственный пир.",
      "Un cazador intrépido que se lanza sobre casi cualquier animal que encuentra, desde [roedores](A:Rodent) hasta alces y lobos. Haz clic en él y embestirá al instante. Un glotón que ha comido todas las clases de presa se gana un festín propio.",
      "Um caçador destemido que se lança sobre quase qualquer animal que encontra, dos [roedores](A:Rodent) aos alces e lobos. Clique nele e ele investe de imediato. Um carcaju que comeu todos os tipos de presa ganha um banquete só seu."]),
]

if __name__ == "__main__":
    upsert_into_table(ROWS)
