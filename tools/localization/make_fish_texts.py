#!/usr/bin/env python3
"""The texts of the bigger fish: the descriptions of the perch, the pike and the catfish in the animal
panel. Their names come with the other animals' (make_animal_names.py).
Run: python3 tools/localization/make_fish_texts.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from table import upsert_into_table  # noqa: E402

DESCRIPTION = "Description; links: keep the [..](..) parts"

ROWS = [
    ("Perch_info", DESCRIPTION,
     ["A striped fish with red fins and a spiny back. It hunts the [sticklebacks](E:Stickleback) of its lake and swallows every one its strike reaches, earning their worth and more for each. Pikes and catfish hunt it in turn.",
      "一种身带条纹、鳍为红色、背有硬刺的鱼。它捕食所在湖中的[刺鱼](E:Stickleback)，一次冲击够得着的都会被吞下，每吃一条都能获得它的价值外加更多分数。它又会被白斑狗鱼和六须鲶捕食。",
      "En randig fisk med röda fenor och taggig rygg. Den jagar [storspiggarna](E:Stickleback) i sin sjö och slukar varenda en som dess hugg når, och ger deras värde och mer för var och en. Gäddor och malar jagar den i sin tur.",
      "縞模様で赤いひれと、とげのある背びれをもつ魚。湖の[トゲウオ](E:Stickleback)を狩り、突進が届いたものはすべて丸のみにし、1匹ごとにその価値以上の点を得ます。今度はカワカマスやナマズに狩られます。",
      "Un poisson rayé aux nageoires rouges et au dos épineux. Il chasse les [épinoches](E:Stickleback) de son lac et avale toutes celles que son attaque atteint, rapportant leur valeur et davantage pour chacune. Les brochets et les silures le chassent à leur tour.",
      "Ein gestreifter Fisch mit roten Flossen und stacheligem Rücken. Er jagt die [Stichlinge](E:Stickleback) seines Sees und verschlingt jeden, den sein Vorstoß erreicht, und bringt für jeden ihren Wert und mehr. Hechte und Welse jagen ihn wiederum.",
      "Полосатая рыба с красными плавниками и колючей спиной. Она охотится на [колюшек](E:Stickleback) своего озера и заглатывает каждую, до которой дотягивается её бросок, принося за каждую её цену и ещё больше. На неё, в свою очередь, охотятся щуки и сомы.",
      "Un pez rayado de aletas rojas y lomo espinoso. Caza los [espinosos](E:Stickleback) de su lago y se traga todos los que alcanza su embestida, y gana su valor y algo más por cada uno. Los lucios y los siluros lo cazan a su vez.",
      "Um peixe listrado de barbatanas vermelhas e dorso espinhoso. Caça os [esgana-gatas](E:Stickleback) do seu lago e engole todos os que o seu ataque alcança, ganhando o valor deles e mais por cada um. Os lúcios e os siluros caçam-na por sua vez."]),
    ("Pike_info", DESCRIPTION,
     ["A long, spotted hunter that lurks among the [reeds](E:Reed) and strikes with its jaws. A [vole](E:Vole) swimming in its water comes first, then [perch](E:Perch), swimming [squirrels](E:Squirrel), [sticklebacks](E:Stickleback) and at last other pikes. Only what its mouth reaches is caught.",
      "一种身形修长、带斑点的猎手，潜伏在[芦苇](E:Reed)丛中，用大嘴突袭。在它水中游泳的[田鼠](E:Vole)是首选，其次是[河鲈](E:Perch)、游泳的[松鼠](E:Squirrel)、[刺鱼](E:Stickleback)，最后才是别的白斑狗鱼。只有嘴够得着的才会被抓住。",
      "En lång, prickig jägare som lurar bland [vassen](E:Reed) och hugger med käftarna. En [sork](E:Vole) som simmar i dess vatten kommer först, sedan [abborrar](E:Perch), simmande [ekorrar](E:Squirrel), [storspiggar](E:Stickleback) och sist andra gäddor. Bara det som munnen når blir fångat.",
      "[ヨシ](E:Reed)の間にひそみ、あごで襲いかかる、細長くまだら模様の狩人。自分の水を泳ぐ[ハタネズミ](E:Vole)が最優先で、次に[パーチ](E:Perch)、泳ぐ[リス](E:Squirrel)、[トゲウオ](E:Stickleback)、最後にほかのカワカマスを狙います。口が届いたものだけが捕まります。",
      "Un long chasseur tacheté qui guette parmi les [roseaux](E:Reed) et frappe de ses mâchoires. Un [campagnol](E:Vole) qui nage dans ses eaux passe en premier, puis les [perches](E:Perch), les [écureuils](E:Squirrel) qui nagent, les [épinoches](E:Stickleback) et enfin les autres brochets. Seul ce que sa gueule atteint est pris.",
      "Ein langer, gefleckter Jäger, der im [Schilf](E:Reed) lauert und mit seinen Kiefern zuschlägt. Eine [Wühlmaus](E:Vole), die in seinem Wasser schwimmt, kommt zuerst, dann [Barsche](E:Perch), schwimmende [Eichhörnchen](E:Squirrel), [Stichlinge](E:Stickleback) und zuletzt andere Hechte. Gefangen wird nur, was sein Maul erreicht.",
      "Длинный пятнистый охотник, который таится в [тростнике](E:Reed) и бьёт челюстями. Первой идёт [полёвка](E:Vole), плывущая в его воде, затем [окуни](E:Perch), плывущие [белки](E:Squirrel), [колюшки](E:Stickleback) и лишь потом другие щуки. Поймано только то, до чего дотянулась пасть.",
      "Un cazador largo y moteado que acecha entre los [carrizos](E:Reed) y ataca con sus mandíbulas. Un [topillo](E:Vole) que nade en sus aguas va primero, luego las [percas](E:Perch), las [ardillas](E:Squirrel) que nadan, los [espinosos](E:Stickleback) y por último otros lucios. Solo atrapa lo que alcanza su boca.",
      "Um caçador comprido e malhado que espreita entre os [caniços](E:Reed) e ataca com as mandíbulas. Um [rato-do-campo](E:Vole) que nade nas suas águas vem primeiro, depois as [percas](E:Perch), os [esquilos](E:Squirrel) que nadam, os [esgana-gatas](E:Stickleback) e por fim outros lúcios. Só apanha o que a sua boca alcança."]),
    ("Catfish_info", DESCRIPTION,
     ["The largest fish, a whiskered giant of deep lakes. It lives only in water at least 1500 deep, keeps to the depths and seizes [pike](E:Pike), [perch](E:Perch), [sticklebacks](E:Stickleback) and even other catfish with its wide mouth. Every fish it eats is counted.",
      "最大的鱼，是深湖中长着胡须的巨物。它只生活在至少1500深的水中，常待在深处，用宽大的嘴捕捉[白斑狗鱼](E:Pike)、[河鲈](E:Perch)、[刺鱼](E:Stickleback)，甚至别的六须鲶。它吃掉的每一条鱼都会被计数。",
      "Den största fisken, en skäggig jätte i djupa sjöar. Den lever bara i vatten som är minst 1500 djupt, håller sig på djupet och griper [gäddor](E:Pike), [abborrar](E:Perch), [storspiggar](E:Stickleback) och till och med andra malar med sin breda mun. Varje fisk den äter räknas.",
      "最も大きな魚で、深い湖にすむひげの巨体。深さ1500以上の水にだけすみ、深みにとどまって、大きな口で[カワカマス](E:Pike)、[パーチ](E:Perch)、[トゲウオ](E:Stickleback)、さらにはほかのナマズまで捕らえます。食べた魚はすべて数えられます。",
      "Le plus grand des poissons, un géant à barbillons des lacs profonds. Il ne vit que dans une eau d'au moins 1500 de profondeur, reste dans les profondeurs et saisit de sa large gueule [brochets](E:Pike), [perches](E:Perch), [épinoches](E:Stickleback) et même d'autres silures. Chaque poisson qu'il mange est compté.",
      "Der größte Fisch, ein bärtiger Riese tiefer Seen. Er lebt nur in Wasser, das mindestens 1500 tief ist, hält sich in der Tiefe und packt mit seinem breiten Maul [Hechte](E:Pike), [Barsche](E:Perch), [Stichlinge](E:Stickleback) und sogar andere Welse. Jeder Fisch, den er frisst, wird gezählt.",
      "Самая крупная рыба, усатый великан глубоких озёр. Он живёт только в воде глубиной не меньше 1500, держится в глубине и хватает широкой пастью [щук](E:Pike), [окуней](E:Perch), [колюшек](E:Stickleback) и даже других сомов. Каждая съеденная им рыба идёт в счёт.",
      "El pez más grande, un gigante bigotudo de los lagos profundos. Solo vive en aguas de al menos 1500 de profundidad, se mantiene en el fondo y atrapa con su ancha boca [lucios](E:Pike), [percas](E:Perch), [espinosos](E:Stickleback) e incluso otros siluros. Cada pez que come se cuenta.",
      "O maior dos peixes, um gigante de barbilhos dos lagos fundos. Só vive em água com pelo menos 1500 de profundidade, mantém-se no fundo e apanha com a boca larga [lúcios](E:Pike), [percas](E:Perch), [esgana-gatas](E:Stickleback) e até outros siluros. Cada peixe que come é contado."]),
]

if __name__ == "__main__":
    upsert_into_table(ROWS)
