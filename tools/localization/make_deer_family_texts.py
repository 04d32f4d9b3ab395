#!/usr/bin/env python3
"""The texts of the moose, the reindeer and their droppings: the two kinds' descriptions in the animal
panel and the note the first dropping on the ground shows. Run: python3 tools/localization/make_deer_family_texts.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from table import upsert_into_table  # noqa: E402

DESCRIPTION = "Description; links: keep the [..](..) parts"

ROWS = [
    ("Moose_info", DESCRIPTION,
     ["The giant of the forest browses the leaves of [deciduous trees](A:Deciduous) high and far, and its heavy droppings feed the soil.",
      "森林里的巨人，能够到高处和远处[落叶树](A:Deciduous)的叶子，它沉甸甸的粪便滋养土壤。",
      "Skogens jätte betar löv från [lövträd](A:Deciduous) högt och långt bort, och dess tunga spillning göder jorden.",
      "森の巨人。高く遠くの[落葉樹](A:Deciduous)の葉を食べ、重いふんが土を肥やします。",
      "Le géant de la forêt broute haut et loin les feuilles des [arbres à feuilles caduques](A:Deciduous), et ses lourdes crottes nourrissent le sol.",
      "Der Riese des Waldes frisst Blätter von [Laubbäumen](A:Deciduous) hoch und weit, und sein schwerer Dung nährt den Boden.",
      "Великан леса объедает листья [лиственных деревьев](A:Deciduous) высоко и далеко, а его тяжёлый помёт удобряет почву.",
      "El gigante del bosque ramonea alto y lejos las hojas de los [árboles caducifolios](A:Deciduous), y sus pesados excrementos nutren el suelo.",
      "O gigante da floresta come alto e longe as folhas das [árvores de folha caduca](A:Deciduous), e os seus excrementos pesados nutrem o solo."]),
    ("Reindeer_info", DESCRIPTION,
     ["A traveller of the high, cold ground who lives on lichen and heather, nibbles low leaves and fertilises the thin soil.",
      "高寒之地的旅者，以地衣和石楠为食，啃食低处的叶子，为贫瘠的土壤施肥。",
      "En vandrare på den höga, kalla marken som lever på lav och ljung, nafsar på låga löv och gödslar den tunna jorden.",
      "高く寒い土地を旅し、地衣類とヒースを食べ、低い葉をかじり、やせた土を肥やします。",
      "Un voyageur des terres hautes et froides qui vit de lichen et de bruyère, grignote les feuilles basses et fertilise le sol maigre.",
      "Ein Wanderer des hohen, kalten Landes, der von Flechten und Heide lebt, niedrige Blätter knabbert und den kargen Boden düngt.",
      "Странник высоких холодных земель живёт лишайником и вереском, щиплет низкие листья и удобряет скудную почву.",
      "Un viajero de las tierras altas y frías que vive de líquenes y brezo, mordisquea las hojas bajas y abona el suelo pobre.",
      "Um viajante das terras altas e frias que vive de líquenes e urze, rói as folhas baixas e aduba o solo pobre."]),
    ("poo_ball_ground_info", "First-time note over the first dropping that lands",
     ["A dropping! It makes the soil around it richer, and the more kinds of animal fertilise a spot, the richer it gets. A seed the animal ate may sprout here.",
      "一坨粪便！它让周围的土壤更肥沃，给同一处施肥的动物种类越多，土壤就越肥沃。动物吃下的种子可能会在这里发芽。",
      "En spillning! Den gör jorden runt omkring rikare, och ju fler sorters djur som gödslar en plats, desto rikare blir den. Ett frö som djuret åt kan gro här.",
      "ふんです！まわりの土を豊かにし、同じ場所に肥やしをする動物の種類が多いほど土は豊かになります。動物が食べた種がここで芽を出すこともあります。",
      "Une crotte ! Elle enrichit le sol autour d'elle, et plus il y a d'espèces d'animaux qui fertilisent un endroit, plus il devient riche. Une graine mangée par l'animal peut germer ici.",
      "Ein Kothaufen! Er macht den Boden ringsum reicher, und je mehr Tierarten eine Stelle düngen, desto reicher wird sie. Ein Samen, den das Tier gefressen hat, kann hier keimen.",
      "Помёт! Он делает почву вокруг богаче, и чем больше видов животных удобряет одно место, тем оно богаче. Семя, съеденное животным, может прорасти здесь.",
      "¡Un excremento! Enriquece el suelo a su alrededor, y cuantas más especies de animales abonan un lugar, más rico se vuelve. Una semilla que comió el animal puede brotar aquí.",
      "Um excremento! Torna o solo à volta mais rico, e quanto mais espécies de animais adubam um lugar, mais rico ele fica. Uma semente que o animal comeu pode germinar aqui."]),
]

if __name__ == "__main__":
    upsert_into_table(ROWS)
