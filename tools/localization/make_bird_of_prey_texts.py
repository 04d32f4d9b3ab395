#!/usr/bin/env python3
"""The texts of the eagle and the owl: the two birds of prey's descriptions in the animal panel.
Run: python3 tools/localization/make_bird_of_prey_texts.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from table import upsert_into_table  # noqa: E402

DESCRIPTION = "Description; links: keep the [..](..) parts"

ROWS = [
    ("Eagle_info", DESCRIPTION,
     ["A great bird of prey that circles high over the forest and rests on broad, high branches. It dives on deer, owls, [rodents](A:Rodent), birds and fish near the surface, carries its catch to a perch and eats it there. Click it to make it dive; click it again to make it drop its catch.",
      "一种大型猛禽，在森林上空高高盘旋，栖息在宽阔的高枝上。它俯冲捕捉鹿、猫头鹰、[啮齿动物](A:Rodent)、鸟类和靠近水面的鱼，把猎物带到栖枝上吃掉。点击它让它俯冲；再点击一次让它丢下猎物。",
      "En stor rovfågel som kretsar högt över skogen och vilar på breda, höga grenar. Den störtdyker på hjortar, ugglor, [gnagare](A:Rodent), fåglar och fiskar nära ytan, bär sitt byte till en gren och äter det där. Klicka på den så störtdyker den; klicka igen så släpper den bytet.",
      "森の上空を高く旋回し、太く高い枝で休む大型の猛禽。シカ、フクロウ、[げっ歯類](A:Rodent)、鳥、水面近くの魚に急降下し、獲物を止まり木へ運んで食べます。クリックすると急降下し、もう一度クリックすると獲物を放します。",
      "Un grand rapace qui tournoie haut au-dessus de la forêt et se pose sur de larges branches hautes. Il fond sur les cerfs, les chouettes, les [rongeurs](A:Rodent), les oiseaux et les poissons proches de la surface, emporte sa prise sur un perchoir et l'y mange. Cliquez dessus pour le faire plonger ; cliquez encore pour qu'il lâche sa prise.",
      "Ein großer Greifvogel, der hoch über dem Wald kreist und auf breiten, hohen Ästen rastet. Er stößt auf Hirsche, Eulen, [Nagetiere](A:Rodent), Vögel und Fische nahe der Oberfläche herab, trägt seine Beute auf einen Ast und frisst sie dort. Klicke ihn an, damit er herabstößt; klicke erneut, damit er die Beute fallen lässt.",
      "Крупная хищная птица, которая кружит высоко над лесом и отдыхает на широких высоких ветвях. Она пикирует на оленей, сов, [грызунов](A:Rodent), птиц и рыб у поверхности воды, уносит добычу на ветку и съедает её там. Нажмите на неё, чтобы она спикировала; нажмите ещё раз, чтобы она выпустила добычу.",
      "Una gran ave rapaz que vuela en círculos sobre el bosque y descansa en ramas anchas y altas. Se lanza en picado sobre ciervos, búhos, [roedores](A:Rodent), aves y peces cerca de la superficie, lleva su presa a una rama y se la come allí. Haz clic en ella para que se lance en picado; vuelve a hacer clic para que suelte la presa.",
      "Uma grande ave de rapina que voa em círculos bem alto sobre a floresta e descansa em ramos largos e altos. Mergulha sobre veados, corujas, [roedores](A:Rodent), aves e peixes perto da superfície, leva a presa para um poleiro e come-a lá. Clique nela para a fazer mergulhar; clique outra vez para que largue a presa."]),
    ("Owl_info", DESCRIPTION,
     ["A quiet hunter of the forest that flies lower than the eagle and rests on broad branches. It swoops on squirrels, hares, voles and small birds, carries them to a perch and eats them there, and is itself taken by eagles. Click it to make it swoop; click it again to make it drop its catch.",
      "森林里安静的猎手，飞得比雕低，栖息在宽阔的树枝上。它俯冲捕捉松鼠、野兔、田鼠和小鸟，把它们带到栖枝上吃掉，而它自己也会被雕捉走。点击它让它俯冲；再点击一次让它丢下猎物。",
      "En tyst jägare i skogen som flyger lägre än örnen och vilar på breda grenar. Den slår ner på ekorrar, harar, sorkar och småfåglar, bär dem till en gren och äter dem där, och tas själv av örnar. Klicka på den så slår den ner; klicka igen så släpper den bytet.",
      "ワシより低く飛び、太い枝で休む森の静かな狩人。リス、ノウサギ、ハタネズミ、小鳥に舞い降りて止まり木へ運んで食べますが、自分もワシに捕らえられます。クリックすると舞い降り、もう一度クリックすると獲物を放します。",
      "Un chasseur silencieux de la forêt qui vole plus bas que l'aigle et se pose sur de larges branches. Elle fond sur les écureuils, les lièvres, les campagnols et les petits oiseaux, les emporte sur un perchoir pour les y manger, et se fait elle-même prendre par les aigles. Cliquez dessus pour la faire fondre ; cliquez encore pour qu'elle lâche sa prise.",
      "Ein leiser Jäger des Waldes, der tiefer fliegt als der Adler und auf breiten Ästen rastet. Sie stößt auf Eichhörnchen, Hasen, Wühlmäuse und kleine Vögel herab, trägt sie auf einen Ast und frisst sie dort, und wird selbst von Adlern geschlagen. Klicke sie an, damit sie herabstößt; klicke erneut, damit sie die Beute fallen lässt.",
      "Тихий лесной охотник, который летает ниже беркута и отдыхает на широких ветвях. Сова бросается на белок, зайцев, полёвок и мелких птиц, уносит их на ветку и съедает там, а сама становится добычей беркута. Нажмите на неё, чтобы она бросилась на добычу; нажмите ещё раз, чтобы она выпустила добычу.",
      "Un cazador silencioso del bosque que vuela más bajo que el águila y descansa en ramas anchas. Se lanza sobre ardillas, liebres, topillos y pájaros pequeños, los lleva a una rama y se los come allí, y las águilas también lo cazan a él. Haz clic en él para que se lance; vuelve a hacer clic para que suelte la presa.",
      "Um caçador silencioso da floresta que voa mais baixo do que a águia e descansa em ramos largos. Lança-se sobre esquilos, lebres, ratazanas e pequenas aves, leva-os para um poleiro e come-os lá, e é ele próprio apanhado pelas águias. Clique nela para a fazer lançar-se; clique outra vez para que largue a presa."]),
]

if __name__ == "__main__":
    upsert_into_table(ROWS)
