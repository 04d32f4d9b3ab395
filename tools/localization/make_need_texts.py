#!/usr/bin/env python3
"""Upserts into assets/localization.tsv what the habitat needs and level goals name that no kind's own texts
name: the world's statistics after a count, "statistics_<name>_singular" for one and
"statistics_<name>_plural" for more ("8 stretches of forest (2 now)"), every statistic with both, so any need
or goal a kind or level may carry reads as words (the plurals the campaign's goals already used are written
by make_campaign_texts.py); and the names of the things needed that are no species of the lists: tree
holes, fallen trunks, groundwater, stones and lakes; the bracket fungus's need of wood to grow on; and the
refusal of a press too high over the ground (see table.py for the form)."""
from table import upsert_into_table

# Language order: English, Simplified Chinese, Swedish, Japanese, French, German, Russian, Spanish, Portuguese.
# Russian: the singular follows "1" (nominative), the plural the larger counts (genitive plural). Chinese and
# Japanese carry their counter word and have one form.
SINGULAR = [
    ("AnimalsHunted", ["animal hunted", "只被捕猎的动物", "jagat djur", "匹の狩られた動物", "animal chassé", "gejagtes Tier", "пойманное животное", "animal cazado", "animal caçado"]),
    ("SquirrelsPerYear", ["squirrel born in a year", "只一年内出生的松鼠", "ekorre född på ett år", "匹の1年で生まれたリス", "écureuil né en un an", "Eichhörnchen, in einem Jahr geboren", "белка, рождённая за год", "ardilla nacida en un año", "esquilo nascido num ano"]),
    ("VolesPerYear", ["vole born in a year", "只一年内出生的田鼠", "sork född på ett år", "匹の1年で生まれたハタネズミ", "campagnol né en un an", "Wühlmaus, in einem Jahr geboren", "полёвка, рождённая за год", "topillo nacido en un año", "rato-do-campo nascido num ano"]),
    ("HaresPerYear", ["hare born in a year", "只一年内出生的野兔", "hare född på ett år", "匹の1年で生まれたノウサギ", "lièvre né en un an", "Hase, in einem Jahr geboren", "заяц, рождённый за год", "liebre nacida en un año", "lebre nascida num ano"]),
    ("BirchesPerYear", ["birch sprouting in a year", "棵一年内发芽的桦树", "björk som gror på ett år", "本の1年で芽吹いたシラカバ", "bouleau levé en un an", "Birke, in einem Jahr gekeimt", "берёза, проросшая за год", "abedul brotado en un año", "bétula nascida num ano"]),
    ("BearTreeRubs", ["bear back rub on a tree", "次熊在树上蹭背", "björn som skrubbar ryggen mot ett träd", "回のクマの背中こすり", "ours se frottant à un arbre", "Bär, der sich an einem Baum reibt", "раз медведь почесался о дерево", "oso rascándose en un árbol", "urso a coçar-se numa árvore"]),
    ("WaterDepth", ["metre of water depth", "米深的水", "meter vattendjup", "メートルの水深", "mètre de profondeur d'eau", "Meter Wassertiefe", "метр глубины воды", "metro de profundidad de agua", "metro de profundidade de água"]),
    ("WaterWidth", ["metre of open water", "米宽的水面", "meter öppet vatten", "メートル幅の水面", "mètre d'eau libre", "Meter offenes Wasser", "метр открытой воды", "metro de agua abierta", "metro de água aberta"]),
    ("ForestWidth", ["stretch of forest", "段森林", "skogsavsnitt", "区画の森", "parcelle de forêt", "Waldstück", "участок леса", "tramo de bosque", "parcela de floresta"]),
    ("TypesOfFlowers", ["kind of flower", "种花", "sorts blomma", "種類の花", "espèce de fleur", "Blumenart", "вид цветов", "especie de flor", "espécie de flor"]),
    ("TypesOfPredators", ["kind of predator", "种捕食者", "sorts rovdjur", "種類の捕食者", "espèce de prédateur", "Raubtierart", "вид хищников", "especie de depredador", "espécie de predador"]),
    ("TypesOfEggEaters", ["kind of egg eater", "种吃蛋的动物", "sorts äggätare", "種類の卵を食べる動物", "espèce mangeuse d'œufs", "Art von Eierfressern", "вид, поедающий яйца", "especie que come huevos", "espécie que come ovos"]),
    ("TypesOfAmphibians", ["kind of amphibian", "种两栖动物", "sorts groddjur", "種類の両生類", "espèce d'amphibien", "Amphibienart", "вид земноводных", "especie de anfibio", "espécie de anfíbio"]),
    ("TypesOfTrees", ["kind of tree", "种树", "sorts träd", "種類の木", "espèce d'arbre", "Baumart", "вид деревьев", "especie de árbol", "espécie de árvore"]),
    ("Altitude", ["metre of altitude", "米海拔", "meter över havet", "メートルの標高", "mètre d'altitude", "Meter Höhe", "метр высоты", "metro de altitud", "metro de altitude"]),
    ("DeadTrees", ["dead tree", "棵枯树", "dött träd", "本の枯れ木", "arbre mort", "toter Baum", "мёртвое дерево", "árbol muerto", "árvore morta"]),
    ("BurntTrees", ["burnt tree", "棵烧焦的树", "bränt träd", "本の焼けた木", "arbre brûlé", "verbrannter Baum", "сгоревшее дерево", "árbol quemado", "árvore queimada"]),
    ("BeaverTreeCuts", ["tree felled by beavers", "棵被河狸咬倒的树", "träd fällt av bävrar", "本のビーバーが倒した木", "arbre abattu par les castors", "von Bibern gefällter Baum", "дерево, сваленное бобрами", "árbol talado por castores", "árvore derrubada por castores"]),
    ("BeaverLodges", ["beaver lodge", "座河狸巢", "bäverhydda", "個のビーバーの巣", "hutte de castors", "Biberburg", "хатка бобров", "madriguera de castor", "toca de castor"]),
    ("EggsEaten", ["egg eaten", "颗被吃掉的蛋", "uppätet ägg", "個の食べられた卵", "œuf mangé", "gefressenes Ei", "съеденное яйцо", "huevo comido", "ovo comido"]),
    ("TallTree", ["metre of tree height", "米高的树", "meter högt träd", "メートルの高さの木", "mètre de hauteur d'arbre", "Meter Baumhöhe", "метр высоты дерева", "metro de altura de árbol", "metro de altura de árvore"]),
    ("FiresStarted", ["fire started", "场火灾", "startad brand", "回の火事", "incendie allumé", "entfachtes Feuer", "устроенный пожар", "incendio provocado", "incêndio ateado"]),
    ("StormsStarted", ["storm started", "场风暴", "startad storm", "回の嵐", "tempête déclenchée", "ausgelöster Sturm", "вызванная буря", "tormenta desatada", "tempestade provocada"]),
    ("SundewInsectKills", ["insect caught by sundews", "只被茅膏菜捕获的昆虫", "insekt fångad av sileshår", "匹のモウセンゴケに捕まった虫", "insecte pris par les droséras", "von Sonnentau gefangenes Insekt", "насекомое, пойманное росянкой", "insecto atrapado por droseras", "inseto apanhado por orvalhinhas"]),
    ("SeagullPoop", ["seagull dropping", "坨海鸥粪便", "måsspillning", "個のカモメのふん", "fiente de mouette", "Möwenklecks", "помёт чайки", "excremento de gaviota", "dejeto de gaivota"]),
    ("Poop", ["dropping", "坨粪便", "spillning", "個のふん", "crotte", "Kothaufen", "кучка помёта", "excremento", "dejeto"]),
    ("SquirrelsCapturedByOwl", ["squirrel caught by owls", "只被猫头鹰捕获的松鼠", "ekorre tagen av ugglor", "匹のフクロウに捕まったリス", "écureuil pris par les hiboux", "von Eulen gefangenes Eichhörnchen", "белка, пойманная совами", "ardilla atrapada por búhos", "esquilo apanhado por corujas"]),
    ("DeerCapturedByEagle", ["deer caught by eagles", "只被鹰捕获的鹿", "rådjur taget av örnar", "頭のワシに捕まったシカ", "cerf pris par les aigles", "von Adlern gefangenes Reh", "олень, пойманный орлами", "ciervo atrapado por águilas", "veado apanhado por águias"]),
    ("BarkBeetleSwarms", ["bark beetle swarm", "群树皮甲虫", "barkborresvärm", "群れのキクイムシ", "essaim de scolytes", "Borkenkäferschwarm", "рой короедов", "enjambre de escarabajos de la corteza", "enxame de escaravelhos-da-casca"]),
    ("FishEatenByEagle", ["fish caught by eagles", "条被鹰捕获的鱼", "fisk tagen av örnar", "匹のワシに捕まった魚", "poisson pris par les aigles", "von Adlern gefangener Fisch", "рыба, пойманная орлами", "pez atrapado por águilas", "peixe apanhado por águias"]),
    ("AnimalsCapturedByEagle", ["animal caught by eagles", "只被鹰捕获的动物", "djur taget av örnar", "匹のワシに捕まった動物", "animal pris par les aigles", "von Adlern gefangenes Tier", "животное, пойманное орлами", "animal atrapado por águilas", "animal apanhado por águias"]),
    ("FishEatenByCatfish", ["fish eaten by catfish", "条被鲶鱼吃掉的鱼", "fisk uppäten av malar", "匹のナマズに食べられた魚", "poisson mangé par les silures", "von Welsen gefressener Fisch", "рыба, съеденная сомами", "pez comido por siluros", "peixe comido por peixes-gato"]),
    ("AnimalsEatenByWolverine", ["animal eaten by wolverines", "只被狼獾吃掉的动物", "djur uppätet av järvar", "匹のクズリに食べられた動物", "animal mangé par les gloutons", "von Vielfraßen gefressenes Tier", "животное, съеденное росомахами", "animal comido por glotones", "animal comido por glutões"]),
    ("MosquitoBites", ["mosquito bite", "次蚊子叮咬", "myggbett", "回の蚊の刺し", "piqûre de moustique", "Mückenstich", "укус комара", "picadura de mosquito", "picada de mosquito"]),
]

# The plurals no campaign goal used, and so make_campaign_texts.py does not write.
PLURAL = [
    ("VolesPerYear", ["voles born in a year", "只一年内出生的田鼠", "sorkar födda på ett år", "匹の1年で生まれたハタネズミ", "campagnols nés en un an", "Wühlmäuse, in einem Jahr geboren", "полёвок, рождённых за год", "topillos nacidos en un año", "ratos-do-campo nascidos num ano"]),
    ("HaresPerYear", ["hares born in a year", "只一年内出生的野兔", "harar födda på ett år", "匹の1年で生まれたノウサギ", "lièvres nés en un an", "Hasen, in einem Jahr geboren", "зайцев, рождённых за год", "liebres nacidas en un año", "lebres nascidas num ano"]),
    ("WaterDepth", ["metres of water depth", "米深的水", "meter vattendjup", "メートルの水深", "mètres de profondeur d'eau", "Meter Wassertiefe", "метров глубины воды", "metros de profundidad de agua", "metros de profundidade de água"]),
    ("WaterWidth", ["metres of open water", "米宽的水面", "meter öppet vatten", "メートル幅の水面", "mètres d'eau libre", "Meter offenes Wasser", "метров открытой воды", "metros de agua abierta", "metros de água aberta"]),
    ("ForestWidth", ["stretches of forest", "段森林", "skogsavsnitt", "区画の森", "parcelles de forêt", "Waldstücke", "участков леса", "tramos de bosque", "parcelas de floresta"]),
    ("DeadTrees", ["dead trees", "棵枯树", "döda träd", "本の枯れ木", "arbres morts", "tote Bäume", "мёртвых деревьев", "árboles muertos", "árvores mortas"]),
    ("BurntTrees", ["burnt trees", "棵烧焦的树", "brända träd", "本の焼けた木", "arbres brûlés", "verbrannte Bäume", "сгоревших деревьев", "árboles quemados", "árvores queimadas"]),
    ("BeaverTreeCuts", ["trees felled by beavers", "棵被河狸咬倒的树", "träd fällda av bävrar", "本のビーバーが倒した木", "arbres abattus par les castors", "von Bibern gefällte Bäume", "деревьев, сваленных бобрами", "árboles talados por castores", "árvores derrubadas por castores"]),
    ("Poop", ["droppings", "坨粪便", "spillningar", "個のふん", "crottes", "Kothaufen", "кучек помёта", "excrementos", "dejetos"]),
    ("DeerCapturedByEagle", ["deer caught by eagles", "只被鹰捕获的鹿", "rådjur tagna av örnar", "頭のワシに捕まったシカ", "cerfs pris par les aigles", "von Adlern gefangene Rehe", "оленей, пойманных орлами", "ciervos atrapados por águilas", "veados apanhados por águias"]),
    ("FishEatenByEagle", ["fish caught by eagles", "条被鹰捕获的鱼", "fiskar tagna av örnar", "匹のワシに捕まった魚", "poissons pris par les aigles", "von Adlern gefangene Fische", "рыб, пойманных орлами", "peces atrapados por águilas", "peixes apanhados por águias"]),
]

ROWS = [("statistics_%s_singular" % name, "A habitat need or level goal of one, after the count 1", texts)
        for name, texts in SINGULAR] + \
       [("statistics_%s_plural" % name, "A habitat need or level goal, after a count above 1", texts)
        for name, texts in PLURAL]

# Things a kind needs that are no kind of the lists ("Near %s", "2 Tree holes"): the name where the table
# has none, and the plural.
THINGS = [
    ("TreeHole", "Name of a tree hole, as a need names it", ["Tree hole", "树洞", "Trädhål", "木のうろ", "Cavité d'arbre", "Baumhöhle", "Дупло", "Hueco de árbol", "Cavidade de árvore"]),
    ("TreeHole_plural", "Plural name", ["Tree holes", "树洞", "Trädhål", "木のうろ", "Cavités d'arbres", "Baumhöhlen", "Дупел", "Huecos de árboles", "Cavidades de árvores"]),
    ("FallenTrunk", "Name of a fallen trunk, as a need names it", ["Fallen trunk", "倒木", "Låga", "倒木", "Tronc tombé", "Umgestürzter Stamm", "Упавший ствол", "Tronco caído", "Tronco caído"]),
    ("FallenTrunk_plural", "Plural name", ["Fallen trunks", "倒木", "Lågor", "倒木", "Troncs tombés", "Umgestürzte Stämme", "Упавших стволов", "Troncos caídos", "Troncos caídos"]),
    ("Groundwater", "Name of groundwater, as a need names it", ["Groundwater", "地下水", "Grundvatten", "地下水", "Eau souterraine", "Grundwasser", "Грунтовые воды", "Agua subterránea", "Água subterrânea"]),
    ("Groundwater_plural", "Plural name: pockets of groundwater", ["Groundwater pockets", "地下水", "Grundvattenfickor", "地下水", "Poches d'eau souterraine", "Grundwassertaschen", "Карманов грунтовых вод", "Bolsas de agua subterránea", "Bolsas de água subterrânea"]),
    ("Stone_plural", "Plural name", ["Stones", "石头", "Stenar", "石", "Pierres", "Steine", "Камней", "Piedras", "Pedras"]),
    ("WaterBody_plural", "Plural name of water, as a need counts it: lakes", ["Lakes", "湖泊", "Sjöar", "湖", "Lacs", "Seen", "Озёр", "Lagos", "Lagos"]),
]

# The need of a kind that grows on wood without naming its host (the bracket fungus), and what a press
# with a kind armed says when it lands over the ground, beyond the reach of a press.
MORE = [
    ("on_tree_or_trunk", "Plant details: a need, a tree or a fallen trunk to grow on", ["On a tree or a fallen trunk", "长在树上或倒木上", "På ett träd eller en låga", "木か倒木の上", "Sur un arbre ou un tronc tombé", "Auf einem Baum oder umgestürzten Stamm", "На дереве или упавшем стволе", "Sobre un árbol o un tronco caído", "Numa árvore ou num tronco caído"]),
    ("too_high_refusal", "Floating text: a plant pressed over the ground, higher than a press reaches", ["Too high: click nearer the ground", "太高了：请点击靠近地面的地方", "För högt: klicka närmare marken", "高すぎます：地面の近くをクリック", "Trop haut : cliquez près du sol", "Zu hoch: näher am Boden klicken", "Слишком высоко: ближе к земле", "Demasiado alto: pulsa cerca del suelo", "Demasiado alto: clica perto do chão"]),
]

ROWS += THINGS + MORE

if __name__ == "__main__":
    upsert_into_table(ROWS)
