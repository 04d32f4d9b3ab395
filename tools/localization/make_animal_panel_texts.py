#!/usr/bin/env python3
"""Upserts the rows of the animal panel and the details tabs into assets/localization.tsv: the animal list
and its messages, the population, reproduction, behaviour and information tabs with their tab names, the
attribute names the information tab's buttons and the filters show, and the names and descriptions of the
first levels' animals (see table.py for the form)."""
from table import upsert_into_table

ROWS = [
    # The animal list.
    ("all_animals", "Title of the animal list and its filter's entry for every animal",
     ["All animals", "所有动物", "Alla djur", "すべての動物", "Tous les animaux", "Alle Tiere", "Все животные", "Todos los animales", "Todos os animais"]),
    ("in_the_forest_ratio_format", "%d: how many of the animal the habitat supports, %d: how many were introduced",
     ["%d of %d supported", "%d / %d 可存活", "%d av %d får plats", "%d / %d 頭が暮らせる", "%d sur %d soutenus", "%d von %d versorgt", "%d из %d прокормятся", "%d de %d mantenidos", "%d de %d sustentados"]),
    ("no_animals_in_level", "The animal list of a forest that offers no animals",
     ["No animals can live in this forest yet.", "这片森林还不能让动物生活。", "Inga djur kan leva i den här skogen än.", "この森にはまだ動物が住めません。", "Aucun animal ne peut encore vivre dans cette forêt.", "In diesem Wald können noch keine Tiere leben.", "В этом лесу пока не могут жить животные.", "Ningún animal puede vivir aún en este bosque.", "Nenhum animal pode viver nesta floresta ainda."]),
    ("no_animals_found", "The animal list when the search or the filter matches nothing",
     ["No animal matches.", "没有匹配的动物。", "Inget djur matchar.", "該当する動物はいません。", "Aucun animal ne correspond.", "Kein Tier passt.", "Нет подходящих животных.", "Ningún animal coincide.", "Nenhum animal corresponde."]),

    # The tab bar.
    ("population", "Tab of the details: buying individuals", ["Population", "种群", "Population", "個体数", "Population", "Bestand", "Популяция", "Población", "População"]),
    ("reproduction", "Tab of the details: yearly reproduction", ["Reproduction", "繁殖", "Förökning", "繁殖", "Reproduction", "Vermehrung", "Размножение", "Reproducción", "Reprodução"]),
    ("behavior", "Tab of the details: what the kind does by itself", ["Behaviour", "行为", "Beteende", "行動", "Comportement", "Verhalten", "Поведение", "Comportamiento", "Comportamento"]),
    ("information", "Tab of the details: the description", ["Information", "信息", "Information", "情報", "Informations", "Informationen", "Сведения", "Información", "Informação"]),
    ("statistics", "Tab of the details: the balance points history", ["Statistics", "统计", "Statistik", "統計", "Statistiques", "Statistik", "Статистика", "Estadísticas", "Estatísticas"]),

    # The population tab.
    ("introduce_to_forest_CTA", "Title over the button that brings the first individual of an animal",
     ["Bring it to the forest", "引入森林", "För in i skogen", "森に迎える", "L'introduire dans la forêt", "In den Wald bringen", "Привести в лес", "Traerlo al bosque", "Trazer para a floresta"]),
    ("increase_population_format", "%d: the population after buying one more",
     ["Grow the population to %d", "将种群增加到 %d", "Öka beståndet till %d", "個体数を %d に増やす", "Porter la population à %d", "Bestand auf %d erhöhen", "Увеличить популяцию до %d", "Aumentar la población a %d", "Aumentar a população para %d"]),
    ("few_population_format", "%d: individuals the habitat supports, %d: individuals introduced",
     ["The habitat supports only %d of the %d animals.", "栖息地只能维持 %d 只，共有 %d 只。", "Livsmiljön räcker bara till %d av %d djur.", "生息地が支えられるのは %d 頭だけです（全 %d 頭）。", "L'habitat ne soutient que %d des %d animaux.", "Der Lebensraum versorgt nur %d der %d Tiere.", "Среда обитания прокормит лишь %d из %d животных.", "El hábitat solo mantiene %d de los %d animales.", "O habitat só sustenta %d dos %d animais."]),
    ("population_requirements_not_met", "%d: individuals introduced; the needs below are for that many",
     ["Give the habitat what %d need, or some will leave.", "请满足 %d 只所需的条件，否则有些会离开。", "Ge livsmiljön det %d behöver, annars försvinner några.", "%d 頭に必要なものをそろえないと、一部が去ります。", "Donnez à l'habitat ce qu'il faut à %d, sinon certains partiront.", "Gib dem Lebensraum, was %d brauchen, sonst gehen einige.", "Дайте среде то, что нужно %d, иначе часть уйдёт.", "Da al hábitat lo que necesitan %d o algunos se irán.", "Dê ao habitat o que %d precisam, ou alguns partirão."]),
    ("you_need_more_bp", "Under a purchase button when the balance is too low",
     ["You need more balance points", "你需要更多平衡点", "Du behöver fler balanspoäng", "バランスポイントが足りません", "Il vous faut plus de points d'équilibre", "Du brauchst mehr Gleichgewichtspunkte", "Нужно больше очков баланса", "Necesitas más puntos de equilibrio", "Precisa de mais pontos de equilíbrio"]),

    # The reproduction tab.
    ("enable_auto_reproduction", "Title of the reproduction tab before the first step",
     ["Start yearly reproduction", "开启每年繁殖", "Starta årlig förökning", "毎年の繁殖を始める", "Lancer la reproduction annuelle", "Jährliche Vermehrung starten", "Включить ежегодное размножение", "Activar la reproducción anual", "Ativar a reprodução anual"]),
    ("increase_reproduction", "Title of the reproduction tab after a step was bought",
     ["Increase reproduction", "提高繁殖", "Öka förökningen", "繁殖を増やす", "Augmenter la reproduction", "Vermehrung steigern", "Усилить размножение", "Aumentar la reproducción", "Aumentar a reprodução"]),
    ("decrease_reproduction", "Button that gives a reproduction step back without refund",
     ["Reduce reproduction", "降低繁殖", "Minska förökningen", "繁殖を減らす", "Réduire la reproduction", "Vermehrung senken", "Ослабить размножение", "Reducir la reproducción", "Reduzir a reprodução"]),
    ("animal_reproduction_rate_singular_format", "%d (always 1): new animals each year",
     ["%d young a year", "每年 %d 只幼崽", "%d unge per år", "毎年 %d 匹の子", "%d petit par an", "%d Junges pro Jahr", "%d детёныш в год", "%d cría al año", "%d filhote por ano"]),
    ("animal_reproduction_rate_plural_format", "%d: new animals each year",
     ["%d young a year", "每年 %d 只幼崽", "%d ungar per år", "毎年 %d 匹の子", "%d petits par an", "%d Junge pro Jahr", "%d детёнышей в год", "%d crías al año", "%d filhotes por ano"]),
    ("plant_reproduction_rate_singular_format", "%d (always 1): new plants each year",
     ["%d new plant a year", "每年 %d 株新植物", "%d ny planta per år", "毎年 %d 本の新しい株", "%d nouvelle plante par an", "%d neue Pflanze pro Jahr", "%d новое растение в год", "%d planta nueva al año", "%d planta nova por ano"]),
    ("plant_reproduction_rate_plural_format", "%d: new plants each year",
     ["%d new plants a year", "每年 %d 株新植物", "%d nya plantor per år", "毎年 %d 本の新しい株", "%d nouvelles plantes par an", "%d neue Pflanzen pro Jahr", "%d новых растений в год", "%d plantas nuevas al año", "%d plantas novas por ano"]),

    # The behaviour tab: title before and after the first step, the yearly rate, the give-back button.
    ("enable_auto_hunting", "Behaviour title", ["Start hunting by itself", "开启自动狩猎", "Börja jaga själv", "自動で狩りを始める", "Chasser de lui-même", "Selbstständig jagen", "Охотиться самостоятельно", "Cazar por su cuenta", "Caçar por conta própria"]),
    ("increase_auto_hunting", "Behaviour title", ["Hunt more often", "更频繁地狩猎", "Jaga oftare", "もっと狩りをする", "Chasser plus souvent", "Öfter jagen", "Охотиться чаще", "Cazar más a menudo", "Caçar mais vezes"]),
    ("decrease_auto_hunting", "Behaviour give-back button", ["Hunt less often", "减少狩猎", "Jaga mer sällan", "狩りを減らす", "Chasser moins souvent", "Seltener jagen", "Охотиться реже", "Cazar menos", "Caçar menos vezes"]),
    ("hunting_rate_singular_format", "%d (always 1): hunts each year", ["%d hunt a year", "每年狩猎 %d 次", "%d jakt per år", "毎年 %d 回の狩り", "%d chasse par an", "%d Jagd pro Jahr", "%d охота в год", "%d cacería al año", "%d caçada por ano"]),
    ("hunting_rate_plural_format", "%d: hunts each year", ["%d hunts a year", "每年狩猎 %d 次", "%d jakter per år", "毎年 %d 回の狩り", "%d chasses par an", "%d Jagden pro Jahr", "%d охот в год", "%d cacerías al año", "%d caçadas por ano"]),
    ("enable_auto_lay_eggs", "Behaviour title", ["Start laying eggs by itself", "开启自动产卵", "Börja lägga ägg själv", "自動で卵を産み始める", "Pondre des œufs de lui-même", "Selbstständig Eier legen", "Откладывать яйца самостоятельно", "Poner huevos por su cuenta", "Pôr ovos por conta própria"]),
    ("increase_auto_lay_eggs", "Behaviour title", ["Lay eggs more often", "更频繁地产卵", "Lägg ägg oftare", "もっと卵を産む", "Pondre plus souvent", "Öfter Eier legen", "Откладывать яйца чаще", "Poner huevos más a menudo", "Pôr ovos mais vezes"]),
    ("decrease_auto_lay_eggs", "Behaviour give-back button", ["Lay eggs less often", "减少产卵", "Lägg ägg mer sällan", "産卵を減らす", "Pondre moins souvent", "Seltener Eier legen", "Откладывать яйца реже", "Poner huevos menos", "Pôr ovos menos vezes"]),
    ("lay_egg_rate_singular_format", "%d (always 1): eggs each year", ["%d egg a year", "每年 %d 枚蛋", "%d ägg per år", "毎年 %d 個の卵", "%d œuf par an", "%d Ei pro Jahr", "%d яйцо в год", "%d huevo al año", "%d ovo por ano"]),
    ("lay_egg_rate_plural_format", "%d: eggs each year", ["%d eggs a year", "每年 %d 枚蛋", "%d ägg per år", "毎年 %d 個の卵", "%d œufs par an", "%d Eier pro Jahr", "%d яиц в год", "%d huevos al año", "%d ovos por ano"]),
    ("enable_auto_pooping", "Behaviour title", ["Start fertilising by itself", "开启自动施肥", "Börja gödsla själv", "自動で肥やしを始める", "Fertiliser de lui-même", "Selbstständig düngen", "Удобрять самостоятельно", "Abonar por su cuenta", "Adubar por conta própria"]),
    ("increase_auto_pooping", "Behaviour title", ["Fertilise more often", "更频繁地施肥", "Gödsla oftare", "もっと肥やす", "Fertiliser plus souvent", "Öfter düngen", "Удобрять чаще", "Abonar más a menudo", "Adubar mais vezes"]),
    ("decrease_auto_pooping", "Behaviour give-back button", ["Fertilise less often", "减少施肥", "Gödsla mer sällan", "肥やしを減らす", "Fertiliser moins souvent", "Seltener düngen", "Удобрять реже", "Abonar menos", "Adubar menos vezes"]),
    ("pooping_rate_singular_format", "%d (always 1): droppings each year", ["%d dropping a year", "每年 %d 次粪便", "%d spillning per år", "毎年 %d 回のふん", "%d crotte par an", "%d Kothaufen pro Jahr", "%d помёт в год", "%d excremento al año", "%d excremento por ano"]),
    ("pooping_rate_plural_format", "%d: droppings each year", ["%d droppings a year", "每年 %d 次粪便", "%d spillningar per år", "毎年 %d 回のふん", "%d crottes par an", "%d Kothaufen pro Jahr", "%d помёта в год", "%d excrementos al año", "%d excrementos por ano"]),
    ("enable_auto_cut_trees", "Behaviour title", ["Start felling trees by itself", "开启自动伐树", "Börja fälla träd själv", "自動で木を倒し始める", "Abattre des arbres de lui-même", "Selbstständig Bäume fällen", "Валить деревья самостоятельно", "Talar árboles por su cuenta", "Derrubar árvores por conta própria"]),
    ("increase_auto_cut_trees", "Behaviour title", ["Fell trees more often", "更频繁地伐树", "Fäll träd oftare", "もっと木を倒す", "Abattre plus souvent", "Öfter Bäume fällen", "Валить деревья чаще", "Talar árboles más a menudo", "Derrubar árvores mais vezes"]),
    ("decrease_auto_cut_trees", "Behaviour give-back button", ["Fell trees less often", "减少伐树", "Fäll träd mer sällan", "木を倒す回数を減らす", "Abattre moins souvent", "Seltener Bäume fällen", "Валить деревья реже", "Talar árboles menos", "Derrubar árvores menos vezes"]),
    ("cut_trees_rate_singular_format", "%d (always 1): trees felled each year", ["%d tree a year", "每年 %d 棵树", "%d träd per år", "毎年 %d 本の木", "%d arbre par an", "%d Baum pro Jahr", "%d дерево в год", "%d árbol al año", "%d árvore por ano"]),
    ("cut_trees_rate_plural_format", "%d: trees felled each year", ["%d trees a year", "每年 %d 棵树", "%d träd per år", "毎年 %d 本の木", "%d arbres par an", "%d Bäume pro Jahr", "%d деревьев в год", "%d árboles al año", "%d árvores por ano"]),
    ("enable_auto_dig_plants", "Behaviour title", ["Start rooting up plants by itself", "开启自动拱植物", "Börja böka upp växter själv", "自動で植物を掘り返し始める", "Déterrer des plantes de lui-même", "Selbstständig Pflanzen auswühlen", "Выкапывать растения самостоятельно", "Hozar plantas por su cuenta", "Fossar plantas por conta própria"]),
    ("increase_auto_dig_plants", "Behaviour title", ["Root up plants more often", "更频繁地拱植物", "Böka oftare", "もっと植物を掘り返す", "Déterrer plus souvent", "Öfter Pflanzen auswühlen", "Выкапывать растения чаще", "Hozar plantas más a menudo", "Fossar plantas mais vezes"]),
    ("decrease_auto_dig_plants", "Behaviour give-back button", ["Root up plants less often", "减少拱植物", "Böka mer sällan", "掘り返しを減らす", "Déterrer moins souvent", "Seltener Pflanzen auswühlen", "Выкапывать растения реже", "Hozar plantas menos", "Fossar plantas menos vezes"]),
    ("dig_plants_rate_singular_format", "%d (always 1): plants rooted up each year", ["%d plant a year", "每年 %d 株植物", "%d växt per år", "毎年 %d 株", "%d plante par an", "%d Pflanze pro Jahr", "%d растение в год", "%d planta al año", "%d planta por ano"]),
    ("dig_plants_rate_plural_format", "%d: plants rooted up each year", ["%d plants a year", "每年 %d 株植物", "%d växter per år", "毎年 %d 株", "%d plantes par an", "%d Pflanzen pro Jahr", "%d растений в год", "%d plantas al año", "%d plantas por ano"]),
    ("enable_auto_dig_holes", "Behaviour title", ["Start digging holes by itself", "开启自动挖洞", "Börja gräva hål själv", "自動で穴を掘り始める", "Creuser des trous de lui-même", "Selbstständig Löcher graben", "Рыть норы самостоятельно", "Cavar agujeros por su cuenta", "Cavar buracos por conta própria"]),
    ("increase_auto_dig_holes", "Behaviour title", ["Dig holes more often", "更频繁地挖洞", "Gräv hål oftare", "もっと穴を掘る", "Creuser plus souvent", "Öfter Löcher graben", "Рыть норы чаще", "Cavar agujeros más a menudo", "Cavar buracos mais vezes"]),
    ("decrease_auto_dig_holes", "Behaviour give-back button", ["Dig holes less often", "减少挖洞", "Gräv hål mer sällan", "穴掘りを減らす", "Creuser moins souvent", "Seltener Löcher graben", "Рыть норы реже", "Cavar agujeros menos", "Cavar buracos menos vezes"]),
    ("dig_holes_rate_singular_format", "%d (always 1): holes dug each year", ["%d hole a year", "每年 %d 个洞", "%d hål per år", "毎年 %d 個の穴", "%d trou par an", "%d Loch pro Jahr", "%d нора в год", "%d agujero al año", "%d buraco por ano"]),
    ("dig_holes_rate_plural_format", "%d: holes dug each year", ["%d holes a year", "每年 %d 个洞", "%d hål per år", "毎年 %d 個の穴", "%d trous par an", "%d Löcher pro Jahr", "%d нор в год", "%d agujeros al año", "%d buracos por ano"]),

    # The information tab.
    ("attributes", "Heading over a kind's attribute buttons", ["Attributes", "属性", "Egenskaper", "特徴", "Caractéristiques", "Merkmale", "Свойства", "Atributos", "Atributos"]),
]

# Attribute names, plurals (list titles) and explanations (the buttons' tooltips), for those the table
# did not have yet.
ATTRIBUTES = [
    ("BerryBush", ["Berry bush", "浆果灌木", "Bärbuske", "ベリーの低木", "Arbuste à baies", "Beerenstrauch", "Ягодный кустарник", "Arbusto de bayas", "Arbusto de bagas"], None,
     ["Low bushes whose berries feed birds and mammals.", "低矮的灌木，浆果喂养鸟类和哺乳动物。", "Låga buskar vars bär föder fåglar och däggdjur.", "実が鳥や哺乳類の餌になる低い木。", "Buissons bas dont les baies nourrissent oiseaux et mammifères.", "Niedrige Sträucher, deren Beeren Vögel und Säugetiere nähren.", "Низкие кусты, ягоды которых кормят птиц и зверей.", "Arbustos bajos cuyas bayas alimentan a aves y mamíferos.", "Arbustos baixos cujas bagas alimentam aves e mamíferos."]),
    ("Flower", ["Flower", "花", "Blomma", "花", "Fleur", "Blume", "Цветок", "Flor", "Flor"], None,
     ["Flowering plants that give nectar to insects.", "为昆虫提供花蜜的开花植物。", "Blommande växter som ger insekter nektar.", "虫に蜜を与える花の咲く植物。", "Plantes à fleurs qui offrent du nectar aux insectes.", "Blühende Pflanzen, die Insekten Nektar geben.", "Цветковые растения, дающие нектар насекомым.", "Plantas con flores que dan néctar a los insectos.", "Plantas com flores que dão néctar aos insetos."]),
    ("Mushroom", ["Mushroom", "蘑菇", "Svamp", "キノコ", "Champignon", "Pilz", "Гриб", "Seta", "Cogumelo"], None,
     ["Fungi that rise from the threads in the soil.", "从土壤菌丝中长出的真菌。", "Svampar som växer upp ur trådarna i marken.", "土の中の菌糸から生えるキノコ。", "Champignons qui sortent des filaments du sol.", "Pilze, die aus den Fäden im Boden wachsen.", "Грибы, вырастающие из нитей в почве.", "Hongos que brotan de los hilos del suelo.", "Fungos que brotam dos fios no solo."]),
    ("Bird", ["Bird", "鸟", "Fågel", "鳥", "Oiseau", "Vogel", "Птица", "Ave", "Ave"], ["Birds", "鸟类", "Fåglar", "鳥", "Oiseaux", "Vögel", "Птицы", "Aves", "Aves"],
     ["Birds nest in trees and spread seeds as they fly.", "鸟在树上筑巢，飞行时传播种子。", "Fåglar bygger bo i träd och sprider frön när de flyger.", "鳥は木に巣を作り、飛びながら種を運びます。", "Les oiseaux nichent dans les arbres et dispersent des graines.", "Vögel nisten in Bäumen und verbreiten im Flug Samen.", "Птицы гнездятся на деревьях и разносят семена.", "Las aves anidan en los árboles y esparcen semillas.", "As aves fazem ninhos nas árvores e espalham sementes."]),
    ("Mammal", ["Mammal", "哺乳动物", "Däggdjur", "哺乳類", "Mammifère", "Säugetier", "Млекопитающее", "Mamífero", "Mamífero"], ["Mammals", "哺乳动物", "Däggdjur", "哺乳類", "Mammifères", "Säugetiere", "Млекопитающие", "Mamíferos", "Mamíferos"],
     ["Furry animals that raise their young on milk.", "用乳汁哺育幼崽的有毛动物。", "Pälsklädda djur som ger sina ungar di.", "乳で子を育てる毛のある動物。", "Animaux à poils qui nourrissent leurs petits de lait.", "Felltiere, die ihre Jungen mit Milch aufziehen.", "Пушные звери, выкармливающие детёнышей молоком.", "Animales con pelo que crían a sus crías con leche.", "Animais com pelo que criam as crias com leite."]),
    ("Amphibian", ["Amphibian", "两栖动物", "Groddjur", "両生類", "Amphibien", "Amphibie", "Земноводное", "Anfibio", "Anfíbio"], ["Amphibians", "两栖动物", "Groddjur", "両生類", "Amphibiens", "Amphibien", "Земноводные", "Anfibios", "Anfíbios"],
     ["Animals that start life in water and later walk on land.", "在水中出生、后来上岸生活的动物。", "Djur som börjar livet i vatten och sedan går på land.", "水中で生まれ、のちに陸を歩く動物。", "Animaux nés dans l'eau qui vont ensuite sur la terre.", "Tiere, die im Wasser beginnen und später an Land leben.", "Животные, рождающиеся в воде и выходящие на сушу.", "Animales que nacen en el agua y luego andan por tierra.", "Animais que nascem na água e depois andam em terra."]),
    ("Rodent", ["Rodent", "啮齿动物", "Gnagare", "げっ歯類", "Rongeur", "Nagetier", "Грызун", "Roedor", "Roedor"], ["Rodents", "啮齿动物", "Gnagare", "げっ歯類", "Rongeurs", "Nagetiere", "Грызуны", "Roedores", "Roedores"],
     ["Small gnawing animals, prey of many hunters.", "小型啮齿动物，是许多猎手的猎物。", "Små gnagande djur, byte för många jägare.", "多くの狩人の獲物となる小さなかじる動物。", "Petits animaux qui rongent, proies de nombreux chasseurs.", "Kleine Nager, Beute vieler Jäger.", "Мелкие грызущие звери, добыча многих хищников.", "Pequeños animales roedores, presa de muchos cazadores.", "Pequenos animais roedores, presa de muitos caçadores."]),
    ("Insect", ["Insect", "昆虫", "Insekt", "昆虫", "Insecte", "Insekt", "Насекомое", "Insecto", "Inseto"], ["Insects", "昆虫", "Insekter", "昆虫", "Insectes", "Insekten", "Насекомые", "Insectos", "Insetos"],
     ["Six-legged creatures that pollinate [flowers](A:Flower).", "为[花](A:Flower)授粉的六足生物。", "Sexbenta djur som pollinerar [blommor](A:Flower).", "[花](A:Flower)の受粉を助ける六本脚の生き物。", "Petites bêtes à six pattes qui pollinisent les [fleurs](A:Flower).", "Sechsbeinige Tiere, die [Blumen](A:Flower) bestäuben.", "Шестиногие существа, опыляющие [цветы](A:Flower).", "Criaturas de seis patas que polinizan las [flores](A:Flower).", "Criaturas de seis patas que polinizam as [flores](A:Flower)."]),
    ("Predator", ["Predator", "捕食者", "Rovdjur", "捕食者", "Prédateur", "Raubtier", "Хищник", "Depredador", "Predador"], ["Predators", "捕食者", "Rovdjur", "捕食者", "Prédateurs", "Raubtiere", "Хищники", "Depredadores", "Predadores"],
     ["Hunters that keep the numbers of their prey in balance.", "保持猎物数量平衡的猎手。", "Jägare som håller bytesdjuren i balans.", "獲物の数をつり合わせる狩人。", "Des chasseurs qui gardent leurs proies en équilibre.", "Jäger, die ihre Beute im Gleichgewicht halten.", "Охотники, держащие число добычи в равновесии.", "Cazadores que mantienen a sus presas en equilibrio.", "Caçadores que mantêm as presas em equilíbrio."]),
    ("Fertilizer", ["Fertiliser", "施肥者", "Gödslare", "肥やし役", "Fertilisant", "Dünger", "Удобритель", "Abonador", "Adubador"], ["Fertilisers", "施肥者", "Gödslare", "肥やし役", "Fertilisants", "Dünger", "Удобрители", "Abonadores", "Adubadores"],
     ["Animals whose droppings make the soil richer.", "粪便使土壤更肥沃的动物。", "Djur vars spillning gör jorden rikare.", "ふんで土を豊かにする動物。", "Animaux dont les crottes enrichissent le sol.", "Tiere, deren Kot den Boden reicher macht.", "Животные, чей помёт делает почву богаче.", "Animales cuyos excrementos enriquecen el suelo.", "Animais cujos excrementos tornam o solo mais rico."]),
    ("Decomposer", ["Decomposer", "分解者", "Nedbrytare", "分解者", "Décomposeur", "Zersetzer", "Разрушитель", "Descomponedor", "Decompositor"], ["Decomposers", "分解者", "Nedbrytare", "分解者", "Décomposeurs", "Zersetzer", "Разрушители", "Descomponedores", "Decompositores"],
     ["They turn dead wood and leaves back into soil.", "它们把枯木和落叶变回土壤。", "De gör död ved och löv till jord igen.", "枯れ木や落ち葉を土に戻します。", "Ils rendent au sol le bois mort et les feuilles.", "Sie machen totes Holz und Laub wieder zu Erde.", "Они превращают мёртвую древесину и листья в почву.", "Convierten la madera muerta y las hojas en suelo.", "Transformam madeira morta e folhas em solo."]),
    ("Underwater", ["Water plant", "水生植物", "Vattenväxt", "水生植物", "Plante aquatique", "Wasserpflanze", "Водное растение", "Planta acuática", "Planta aquática"], None,
     ["Plants that grow under the surface of lakes.", "生长在湖面以下的植物。", "Växter som växer under sjöarnas yta.", "湖の水面下で育つ植物。", "Plantes qui poussent sous la surface des lacs.", "Pflanzen, die unter der Seeoberfläche wachsen.", "Растения, растущие под поверхностью озёр.", "Plantas que crecen bajo la superficie de los lagos.", "Plantas que crescem sob a superfície dos lagos."]),
    ("Fish", ["Fish", "鱼", "Fisk", "魚", "Poisson", "Fisch", "Рыба", "Pez", "Peixe"], ["Fish", "鱼类", "Fiskar", "魚", "Poissons", "Fische", "Рыбы", "Peces", "Peixes"],
     ["They live in [lakes](E:WaterBody) and feed the birds of the shore.", "它们生活在[湖](E:WaterBody)中，养活岸边的鸟。", "De lever i [sjöar](E:WaterBody) och föder strandens fåglar.", "[湖](E:WaterBody)に住み、岸辺の鳥を養います。", "Ils vivent dans les [lacs](E:WaterBody) et nourrissent les oiseaux des rives.", "Sie leben in [Seen](E:WaterBody) und nähren die Vögel am Ufer.", "Живут в [озёрах](E:WaterBody) и кормят птиц берега.", "Viven en [lagos](E:WaterBody) y alimentan a las aves de la orilla.", "Vivem em [lagos](E:WaterBody) e alimentam as aves da margem."]),
    ("EggEater", ["Egg eater", "食蛋者", "Äggätare", "卵を食べる動物", "Mangeur d'œufs", "Eierdieb", "Поедатель яиц", "Comedor de huevos", "Comedor de ovos"], ["Egg eaters", "食蛋者", "Äggätare", "卵を食べる動物", "Mangeurs d'œufs", "Eierdiebe", "Поедатели яиц", "Comedores de huevos", "Comedores de ovos"],
     ["They raid nests for eggs.", "它们会偷吃巢中的蛋。", "De plundrar bon på ägg.", "巣の卵をねらいます。", "Ils pillent les nids pour les œufs.", "Sie plündern Nester nach Eiern.", "Они разоряют гнёзда ради яиц.", "Saquean nidos en busca de huevos.", "Saqueiam ninhos em busca de ovos."]),
    ("Mustelid", ["Mustelid", "鼬科动物", "Mårddjur", "イタチ科", "Mustélidé", "Marder", "Куньи", "Mustélido", "Mustelídeo"], ["Mustelids", "鼬科动物", "Mårddjur", "イタチ科", "Mustélidés", "Marderartige", "Куньи", "Mustélidos", "Mustelídeos"],
     ["Slender, quick hunters of the weasel family.", "鼬科中身形细长、动作敏捷的猎手。", "Smidiga, snabba jägare ur mårdfamiljen.", "イタチの仲間の細くすばやい狩人。", "Chasseurs fins et vifs de la famille de la belette.", "Schlanke, flinke Jäger aus der Familie der Marder.", "Стройные быстрые охотники семейства куньих.", "Cazadores esbeltos y rápidos de la familia de la comadreja.", "Caçadores esguios e rápidos da família da doninha."]),
    ("GroundCover", ["Ground cover", "地被植物", "Marktäcke", "地被植物", "Couvre-sol", "Bodendecker", "Почвопокровное", "Cubresuelo", "Planta de cobertura"], None,
     ["Low plants that keep the soil moist and shaded.", "保持土壤湿润与荫蔽的低矮植物。", "Låga växter som håller jorden fuktig och skuggad.", "土を湿らせ日陰を作る低い植物。", "Plantes basses qui gardent le sol humide et ombragé.", "Niedrige Pflanzen, die den Boden feucht und schattig halten.", "Низкие растения, хранящие почву влажной и затенённой.", "Plantas bajas que mantienen el suelo húmedo y a la sombra.", "Plantas baixas que mantêm o solo húmido e sombreado."]),
]

# The animals of the first two levels: names, plurals and descriptions with links.
ANIMALS = [
    ("Butterfly", ["Butterfly", "蝴蝶", "Fjäril", "チョウ", "Papillon", "Schmetterling", "Бабочка", "Mariposa", "Borboleta"], ["Butterflies", "蝴蝶", "Fjärilar", "チョウ", "Papillons", "Schmetterlinge", "Бабочки", "Mariposas", "Borboletas"],
     ["Drifts from bloom to bloom and pollinates the [flowers](A:Flower).", "在花丛间飞舞，为[花](A:Flower)授粉。", "Fladdrar från blom till blom och pollinerar [blommorna](A:Flower).", "花から花へ舞い、[花](A:Flower)の受粉を助けます。", "Volette de fleur en fleur et pollinise les [fleurs](A:Flower).", "Flattert von Blüte zu Blüte und bestäubt die [Blumen](A:Flower).", "Порхает с цветка на цветок и опыляет [цветы](A:Flower).", "Revolotea de flor en flor y poliniza las [flores](A:Flower).", "Esvoaça de flor em flor e poliniza as [flores](A:Flower)."]),
    ("Squirrel", ["Squirrel", "松鼠", "Ekorre", "リス", "Écureuil", "Eichhörnchen", "Белка", "Ardilla", "Esquilo"], ["Squirrels", "松鼠", "Ekorrar", "リス", "Écureuils", "Eichhörnchen", "Белки", "Ardillas", "Esquilos"],
     ["Buries seeds of [conifers](A:Conifer) and forgets some, so new trees sprout.", "埋藏[针叶树](A:Conifer)的种子，忘掉的会长成新树。", "Gräver ner frön från [barrträd](A:Conifer) och glömmer några, så nya träd gror.", "[針葉樹](A:Conifer)の種を埋め、忘れた種から新しい木が芽吹きます。", "Enterre des graines de [conifères](A:Conifer) et en oublie, d'où de nouveaux arbres.", "Vergräbt Samen von [Nadelbäumen](A:Conifer) und vergisst einige, sodass neue Bäume keimen.", "Прячет семена [хвойных](A:Conifer) и забывает часть — так прорастают новые деревья.", "Entierra semillas de [coníferas](A:Conifer) y olvida algunas, y brotan árboles nuevos.", "Enterra sementes de [coníferas](A:Conifer) e esquece algumas, e nascem árvores novas."]),
    ("Chaffinch", ["Chaffinch", "苍头燕雀", "Bofink", "ズアオアトリ", "Pinson", "Buchfink", "Зяблик", "Pinzón", "Tentilhão"], ["Chaffinches", "苍头燕雀", "Bofinkar", "ズアオアトリ", "Pinsons", "Buchfinken", "Зяблики", "Pinzones", "Tentilhões"],
     ["Sings from the branches, nests in [trees](A:Tree) and spreads their seeds.", "在枝头歌唱，在[树](A:Tree)上筑巢并传播种子。", "Sjunger i grenarna, bygger bo i [träd](A:Tree) och sprider deras frön.", "枝でさえずり、[木](A:Tree)に巣を作り種を運びます。", "Chante dans les branches, niche dans les [arbres](A:Tree) et répand leurs graines.", "Singt in den Zweigen, nistet in [Bäumen](A:Tree) und verbreitet ihre Samen.", "Поёт на ветвях, гнездится на [деревьях](A:Tree) и разносит их семена.", "Canta en las ramas, anida en los [árboles](A:Tree) y esparce sus semillas.", "Canta nos ramos, faz ninho nas [árvores](A:Tree) e espalha as suas sementes."]),
    ("BeeHive", ["Bees", "蜜蜂", "Bin", "ミツバチ", "Abeilles", "Bienen", "Пчёлы", "Abejas", "Abelhas"], ["Bee hives", "蜂巢", "Bikupor", "ミツバチの巣", "Ruches", "Bienenstöcke", "Ульи", "Colmenas", "Colmeias"],
     ["A hive whose bees gather nectar from [flowers](A:Flower) all summer.", "整个夏天，蜂群都从[花](A:Flower)中采蜜。", "En kupa vars bin samlar nektar från [blommor](A:Flower) hela sommaren.", "夏じゅう[花](A:Flower)から蜜を集めるミツバチの巣。", "Une ruche dont les abeilles butinent les [fleurs](A:Flower) tout l'été.", "Ein Stock, dessen Bienen den ganzen Sommer [Blumen](A:Flower) besuchen.", "Улей, чьи пчёлы всё лето собирают нектар с [цветов](A:Flower).", "Una colmena cuyas abejas liban [flores](A:Flower) todo el verano.", "Uma colmeia cujas abelhas recolhem néctar das [flores](A:Flower) todo o verão."]),
    ("AntHill", ["Ants", "蚂蚁", "Myror", "アリ", "Fourmis", "Ameisen", "Муравьи", "Hormigas", "Formigas"], ["Ant hills", "蚁丘", "Myrstackar", "アリ塚", "Fourmilières", "Ameisenhaufen", "Муравейники", "Hormigueros", "Formigueiros"],
     ["A mound of needles between [broadleaf trees](A:Deciduous) and [conifers](A:Conifer). Its ants climb the nearest tree to its leaves and earn a point each time; a click sends out more. After a few years the hill moves on.",
      "位于[落叶树](A:Deciduous)与[针叶树](A:Conifer)之间的针叶蚁丘。蚂蚁爬上最近的树去找树叶，每到一次就得一分；点击它会派出更多蚂蚁。几年后蚁丘会搬到别处。",
      "En stack av barr mellan [lövträd](A:Deciduous) och [barrträd](A:Conifer). Myrorna klättrar upp i närmaste träd till löven och ger en poäng varje gång; ett klick skickar ut fler. Efter några år flyttar stacken.",
      "[落葉樹](A:Deciduous)と[針葉樹](A:Conifer)のあいだにある、葉を積み上げたアリ塚。アリは近くの木の葉まで登り、そのたびに1ポイントを得ます。クリックするともっと出てきます。数年たつと塚は引っ越します。",
      "Un dôme d'aiguilles entre [feuillus](A:Deciduous) et [conifères](A:Conifer). Ses fourmis grimpent jusqu'aux feuilles de l'arbre le plus proche et rapportent un point à chaque fois ; un clic en fait sortir davantage. Après quelques années, la fourmilière déménage.",
      "Ein Nadelhügel zwischen [Laubbäumen](A:Deciduous) und [Nadelbäumen](A:Conifer). Seine Ameisen klettern im nächsten Baum bis zu den Blättern und bringen jedes Mal einen Punkt; ein Klick schickt mehr hinaus. Nach ein paar Jahren zieht der Hügel um.",
      "Холм из хвои между [лиственными](A:Deciduous) и [хвойными](A:Conifer) деревьями. Муравьи взбираются на ближайшее дерево к листве и каждый раз приносят очко; щелчок выпускает новых. Через несколько лет муравейник переезжает.",
      "Un montículo de agujas entre [árboles caducifolios](A:Deciduous) y [coníferas](A:Conifer). Sus hormigas trepan al árbol más cercano hasta las hojas y ganan un punto cada vez; un clic hace salir más. Tras unos años, el hormiguero se muda.",
      "Um monte de agulhas entre [árvores caducifólias](A:Deciduous) e [coníferas](A:Conifer). As formigas sobem à árvore mais próxima até às folhas e ganham um ponto de cada vez; um clique faz sair mais. Passados alguns anos, o formigueiro muda-se."]),
    ("Deer", None, None,
     ["A shy grazer of meadows; its droppings feed the soil and it is prey for [predators](A:Predator).", "害羞的草地食草动物，粪便滋养土壤，也是[捕食者](A:Predator)的猎物。", "En skygg betare på ängar; spillningen göder jorden och den är byte för [rovdjur](A:Predator).", "草原の内気な草食動物。ふんは土を肥やし、[捕食者](A:Predator)の獲物になります。", "Un brouteur timide des prairies ; ses crottes nourrissent le sol et il est la proie des [prédateurs](A:Predator).", "Ein scheuer Weidegänger; sein Kot nährt den Boden, und er ist Beute für [Raubtiere](A:Predator).", "Пугливый травоядный луга: его помёт кормит почву, а сам он — добыча [хищников](A:Predator).", "Un tímido herbívoro de prados; sus excrementos nutren el suelo y es presa de [depredadores](A:Predator).", "Um herbívoro tímido dos prados; os excrementos nutrem o solo e é presa de [predadores](A:Predator)."]),
    ("Hare", None, None,
     ["Quick and watchful, it nibbles [ground cover](A:GroundCover) and feeds the [predators](A:Predator).", "机敏警觉，啃食[地被植物](A:GroundCover)，也养活[捕食者](A:Predator)。", "Snabb och vaksam, den gnager på [marktäcket](A:GroundCover) och föder [rovdjuren](A:Predator).", "すばやく用心深く、[地被植物](A:GroundCover)をかじり[捕食者](A:Predator)を養います。", "Vif et attentif, il grignote les [couvre-sols](A:GroundCover) et nourrit les [prédateurs](A:Predator).", "Flink und wachsam knabbert er [Bodendecker](A:GroundCover) und nährt die [Raubtiere](A:Predator).", "Быстрый и чуткий, грызёт [почвопокровные](A:GroundCover) и кормит [хищников](A:Predator).", "Rápida y atenta, mordisquea [cubresuelos](A:GroundCover) y alimenta a los [depredadores](A:Predator).", "Rápida e atenta, rói [plantas de cobertura](A:GroundCover) e alimenta os [predadores](A:Predator)."]),
]


def rows():
    out = list(ROWS)
    for key, name, plural, info in ATTRIBUTES:
        out.append((key, "Attribute name", name))
        if plural:
            out.append((key + "_plural", "Attribute plural: title of a filtered list", plural))
        out.append((key + "_info", "Attribute explanation; links: keep the [..](..) parts", info))
    for key, name, plural, info in ANIMALS:
        if name:
            out.append((key, "Name", name))
        if plural:
            out.append((key + "_plural", "Plural name", plural))
        out.append((key + "_info", "Description; links: keep the [..](..) parts", info))
    return out


if __name__ == "__main__":
    upsert_into_table(rows())
