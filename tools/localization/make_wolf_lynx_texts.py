#!/usr/bin/env python3
"""The texts of the wolf and the lynx: the two kinds' descriptions in the animal panel.
Run: python3 tools/localization/make_wolf_lynx_texts.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from table import upsert_into_table  # noqa: E402

DESCRIPTION = "Description; links: keep the [..](..) parts"

ROWS = [
    ("Wolf_info", DESCRIPTION,
     ["A pack hunter. Wolves near each other form a pack, answer each other's howls and attack together: a lone wolf takes a [fox](E:Fox) or a [deer](E:Deer), but a [moose](E:Moose) needs a pack of three. Click a wolf to make it howl, or attack when it sees prey.",
      "成群狩猎的猎手。彼此靠近的狼会结成狼群，互相应和嚎叫，一起发起攻击：一匹孤狼能捕获[狐狸](E:Fox)或[鹿](E:Deer)，但捕获[驼鹿](E:Moose)需要三匹狼组成的狼群。点击一匹狼，它会嚎叫；看到猎物时则会发起攻击。",
      "En flockjägare. Vargar nära varandra bildar en flock, svarar på varandras ylanden och anfaller tillsammans: en ensam varg tar en [räv](E:Fox) eller ett [rådjur](E:Deer), men en [älg](E:Moose) kräver en flock på tre. Klicka på en varg så ylar den, eller anfaller om den ser ett byte.",
      "群れで狩る狩人。近くにいるオオカミは群れをつくり、互いの遠吠えに応え、いっしょに襲いかかります。一匹オオカミは[キツネ](E:Fox)や[シカ](E:Deer)を捕らえますが、[ヘラジカ](E:Moose)には三匹の群れが必要です。クリックすると遠吠えし、獲物が見えていれば襲いかかります。",
      "Un chasseur en meute. Les loups proches les uns des autres forment une meute, répondent aux hurlements des autres et attaquent ensemble : un loup seul prend un [renard](E:Fox) ou un [cerf](E:Deer), mais un [élan](E:Moose) demande une meute de trois. Cliquez sur un loup pour qu'il hurle, ou qu'il attaque s'il voit une proie.",
      "Ein Rudeljäger. Wölfe in der Nähe voneinander bilden ein Rudel, antworten auf das Heulen der anderen und greifen gemeinsam an: Ein einzelner Wolf erbeutet einen [Fuchs](E:Fox) oder einen [Hirsch](E:Deer), für einen [Elch](E:Moose) braucht es aber ein Rudel von drei. Klicke einen Wolf an, damit er heult, oder angreift, wenn er Beute sieht.",
      "Охотник стаей. Волки, оказавшиеся рядом, сбиваются в стаю, отвечают на вой друг друга и нападают вместе: одинокий волк берёт [лису](E:Fox) или [оленя](E:Deer), но на [лося](E:Moose) нужна стая из трёх. Нажмите на волка, чтобы он завыл, или напал, если видит добычу.",
      "Un cazador en manada. Los lobos cercanos forman una manada, responden a los aullidos de los otros y atacan juntos: un lobo solo caza un [zorro](E:Fox) o un [ciervo](E:Deer), pero un [alce](E:Moose) necesita una manada de tres. Haz clic en un lobo para que aúlle, o ataque si ve una presa.",
      "Um caçador em alcateia. Lobos próximos uns dos outros formam uma alcateia, respondem aos uivos uns dos outros e atacam juntos: um lobo sozinho apanha uma [raposa](E:Fox) ou um [veado](E:Deer), mas um [alce](E:Moose) exige uma alcateia de três. Clique num lobo para que uive, ou ataque se vir uma presa."]),
    ("Lynx_info", DESCRIPTION,
     ["A lone hunter that waits in ambush. It crouches when prey comes within a leap, springs on [hares](E:Hare), [rodents](A:Rodent), foxes and even [deer](E:Deer), and stays down to chew after every leap. Click it to make it crouch and leap.",
      "独来独往、伏击猎物的猎手。猎物进入一跃之距时，它便伏低身子，扑向[野兔](E:Hare)、[啮齿动物](A:Rodent)、狐狸，甚至[鹿](E:Deer)，每次扑击后都会伏在地上咀嚼一会儿。点击它，让它伏身扑击。",
      "En ensam jägare som ligger i bakhåll. Den hukar sig när ett byte kommer inom ett språng, kastar sig över [harar](E:Hare), [gnagare](A:Rodent), rävar och till och med [rådjur](E:Deer), och ligger kvar och tuggar efter varje språng. Klicka på den så hukar den sig och hoppar.",
      "待ち伏せする孤高の狩人。獲物がひと跳びの距離に入るとかがみ込み、[ノウサギ](E:Hare)や[げっ歯類](A:Rodent)、キツネ、さらには[シカ](E:Deer)にまで跳びかかり、跳ぶたびに伏せたまましばらく獲物をかみます。クリックするとかがんで跳びかかります。",
      "Un chasseur solitaire qui guette à l'affût. Il se tapit quand une proie arrive à portée de bond, saute sur les [lièvres](E:Hare), les [rongeurs](A:Rodent), les renards et même les [cerfs](E:Deer), et reste couché à mâcher après chaque bond. Cliquez dessus pour qu'il se tapisse et bondisse.",
      "Ein einzelgängerischer Jäger, der im Hinterhalt lauert. Er duckt sich, wenn Beute in Sprungweite kommt, springt auf [Hasen](E:Hare), [Nagetiere](A:Rodent), Füchse und sogar [Hirsche](E:Deer) und bleibt nach jedem Sprung kauend am Boden. Klicke ihn an, damit er sich duckt und springt.",
      "Одиночка, охотящийся из засады. Он припадает к земле, когда добыча оказывается на расстоянии прыжка, бросается на [зайцев](E:Hare), [грызунов](A:Rodent), лис и даже [оленей](E:Deer) и после каждого прыжка лежит и жуёт. Нажмите на него, чтобы он припал к земле и прыгнул.",
      "Un cazador solitario que acecha emboscado. Se agazapa cuando una presa está a un salto, se lanza sobre [liebres](E:Hare), [roedores](A:Rodent), zorros e incluso [ciervos](E:Deer), y se queda tumbado masticando tras cada salto. Haz clic en él para que se agazape y salte.",
      "Um caçador solitário que espera de emboscada. Agacha-se quando uma presa fica ao alcance de um salto, lança-se sobre [lebres](E:Hare), [roedores](A:Rodent), raposas e até [veados](E:Deer), e fica deitado a mastigar depois de cada salto. Clique nele para que se agache e salte."]),
]

if __name__ == "__main__":
    upsert_into_table(ROWS)
