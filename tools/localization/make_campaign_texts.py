#!/usr/bin/env python3
"""Writes assets/localization_campaign.tsv: the campaign's level titles, the names its goals use and the
messages about forest names and the save folder, in the table's form (key, comment, then English,
Simplified Chinese, Swedish, Japanese, French, German, Russian, Spanish, Portuguese)."""
import os

ROWS = [
    # Level titles: the level key is the title's key.
    ("level_a_new_seed", "Campaign level title",
     ["A New Seed", "新的种子", "Ett nytt frö", "新しい種", "Une nouvelle graine", "Ein neuer Samen", "Новое семя", "Una nueva semilla", "Uma nova semente"]),
    ("level_hunting_grounds", "Campaign level title",
     ["Hunting Grounds", "狩猎场", "Jaktmarker", "狩り場", "Terres de chasse", "Jagdgründe", "Охотничьи угодья", "Cotos de caza", "Terras de caça"]),
    ("level_old_grove", "Campaign level title",
     ["The Old Grove", "古老的树林", "Den gamla lunden", "古い森", "Le vieux bosquet", "Der alte Hain", "Старая роща", "La vieja arboleda", "O velho bosque"]),
    ("level_golden_meadow", "Campaign level title",
     ["Golden Meadow", "金色草甸", "Den gyllene ängen", "黄金の草原", "La prairie dorée", "Die goldene Wiese", "Золотой луг", "La pradera dorada", "O prado dourado"]),
    ("level_wetlands", "Campaign level title",
     ["Wetlands", "湿地", "Våtmarker", "湿地帯", "Les marais", "Feuchtgebiete", "Болота", "Humedales", "Zonas húmidas"]),
    ("level_mountain_winds", "Campaign level title",
     ["Mountain Winds", "山风", "Fjällvindar", "山の風", "Vents des montagnes", "Bergwinde", "Горные ветры", "Vientos de montaña", "Ventos da montanha"]),
    ("level_the_lakes", "Campaign level title",
     ["The Lakes", "湖区", "Sjöarna", "湖水地方", "Les lacs", "Die Seen", "Озёра", "Los lagos", "Os lagos"]),
    ("level_the_fjords", "Campaign level title",
     ["The Fjords", "峡湾", "Fjordarna", "フィヨルド", "Les fjords", "Die Fjorde", "Фьорды", "Los fiordos", "Os fiordes"]),
    ("level_ashfields", "Campaign level title",
     ["Ashfields", "灰烬之地", "Askfälten", "灰の野", "Les champs de cendres", "Aschefelder", "Пепелища", "Campos de ceniza", "Campos de cinza"]),
    ("level_mother_tree", "Campaign level title",
     ["The Mother Tree", "母亲树", "Moderträdet", "母なる木", "L'arbre mère", "Der Mutterbaum", "Материнское дерево", "El árbol madre", "A árvore-mãe"]),

    # Goal names: shown after a count ("3 kinds of predators").
    ("Tree_plural", "Goal: a number of trees",
     ["trees", "棵树", "träd", "本の木", "arbres", "Bäume", "деревьев", "árboles", "árvores"]),
    ("Flower_plural", "Goal: a number of flowers",
     ["flowers", "朵花", "blommor", "本の花", "fleurs", "Blumen", "цветов", "flores", "flores"]),
    ("statistics_BalancePoints_plural", "Goal: balance points held",
     ["balance points", "平衡点数", "balanspoäng", "バランスポイント", "points d'équilibre", "Gleichgewichtspunkte", "очков баланса", "puntos de equilibrio", "pontos de equilíbrio"]),
    ("statistics_TypesOfPredators_plural", "Goal: different predator species",
     ["kinds of predators", "种捕食者", "sorters rovdjur", "種類の捕食者", "espèces de prédateurs", "Arten von Raubtieren", "видов хищников", "especies de depredadores", "espécies de predadores"]),
    ("statistics_AnimalsHunted_plural", "Goal: animals caught by predators",
     ["animals hunted", "只被捕猎的动物", "jagade djur", "匹の狩られた動物", "animaux chassés", "gejagte Tiere", "пойманных животных", "animales cazados", "animais caçados"]),
    ("statistics_SquirrelsPerYear_plural", "Goal: squirrels born in one year",
     ["squirrels born in a year", "只一年内出生的松鼠", "ekorrar födda på ett år", "匹の1年で生まれたリス", "écureuils nés en un an", "Eichhörnchen, in einem Jahr geboren", "белок, рождённых за год", "ardillas nacidas en un año", "esquilos nascidos num ano"]),
    ("statistics_BirchesPerYear_plural", "Goal: birches sprouting in one year",
     ["birches sprouting in a year", "棵一年内发芽的桦树", "björkar som gror på ett år", "本の1年で芽吹いたシラカバ", "bouleaux levés en un an", "Birken, in einem Jahr gekeimt", "берёз, проросших за год", "abedules brotados en un año", "bétulas nascidas num ano"]),
    ("statistics_BarkBeetleSwarms_plural", "Goal: bark beetle swarms released",
     ["bark beetle swarms", "群树皮甲虫", "barkborresvärmar", "群れのキクイムシ", "essaims de scolytes", "Borkenkäferschwärme", "роёв короедов", "enjambres de escarabajos de la corteza", "enxames de escaravelhos-da-casca"]),
    ("statistics_SquirrelsCapturedByOwl_plural", "Goal: squirrels caught by owls",
     ["squirrels caught by owls", "只被猫头鹰捕获的松鼠", "ekorrar tagna av ugglor", "匹のフクロウに捕まったリス", "écureuils pris par les hiboux", "von Eulen gefangene Eichhörnchen", "белок, пойманных совами", "ardillas atrapadas por búhos", "esquilos apanhados por corujas"]),
    ("statistics_TypesOfFlowers_plural", "Goal: different flower species",
     ["kinds of flowers", "种花", "sorters blommor", "種類の花", "espèces de fleurs", "Arten von Blumen", "видов цветов", "especies de flores", "espécies de flores"]),
    ("statistics_MosquitoBites_plural", "Goal: mosquito bites",
     ["mosquito bites", "次蚊子叮咬", "myggbett", "回の蚊の刺し", "piqûres de moustiques", "Mückenstiche", "укусов комаров", "picaduras de mosquito", "picadas de mosquito"]),
    ("statistics_SundewInsectKills_plural", "Goal: insects caught by sundews",
     ["insects caught by sundews", "只被茅膏菜捕获的昆虫", "insekter fångade av sileshår", "匹のモウセンゴケに捕まった虫", "insectes pris par les droséras", "von Sonnentau gefangene Insekten", "насекомых, пойманных росянкой", "insectos atrapados por droseras", "insetos apanhados por orvalhinhas"]),
    ("statistics_StormsStarted_plural", "Goal: storms started",
     ["storms started", "场风暴", "startade stormar", "回の嵐", "tempêtes déclenchées", "ausgelöste Stürme", "вызванных бурь", "tormentas desatadas", "tempestades provocadas"]),
    ("statistics_TypesOfAmphibians_plural", "Goal: different amphibian species",
     ["kinds of amphibians", "种两栖动物", "sorters groddjur", "種類の両生類", "espèces d'amphibiens", "Arten von Amphibien", "видов земноводных", "especies de anfibios", "espécies de anfíbios"]),
    ("statistics_AnimalsEatenByWolverine_plural", "Goal: animals eaten by wolverines",
     ["animals eaten by wolverines", "只被狼獾吃掉的动物", "djur uppätna av järvar", "匹のクズリに食べられた動物", "animaux mangés par les gloutons", "von Vielfraßen gefressene Tiere", "животных, съеденных росомахами", "animales comidos por glotones", "animais comidos por glutões"]),
    ("statistics_Altitude_plural", "Goal: height of the forest above the start, in metres",
     ["metres of altitude", "米海拔", "meter över havet", "メートルの標高", "mètres d'altitude", "Meter Höhe", "метров высоты", "metros de altitud", "metros de altitude"]),
    ("statistics_altitude_mountain", "Goal, in the level's goal list: a forest this many metres up the mountain",
     ["metres up the mountain", "米高的山上森林", "meter upp på fjället", "メートル山を登った森", "mètres en haut de la montagne", "Meter den Berg hinauf", "метров вверх по горе", "metros montaña arriba", "metros montanha acima"]),
    ("statistics_BeaverLodges_plural", "Goal: beaver lodges built",
     ["beaver lodges", "座河狸巢", "bäverhyddor", "個のビーバーの巣", "huttes de castors", "Biberburgen", "хаток бобров", "madrigueras de castor", "tocas de castor"]),
    ("statistics_BearTreeRubs_plural", "Goal: bears rubbing their backs on trees",
     ["bear back rubs on trees", "次熊在树上蹭背", "björnar som skrubbar ryggen mot träd", "回のクマの背中こすり", "ours se frottant aux arbres", "Bären, die sich an Bäumen reiben", "раз медведь почесался о дерево", "osos rascándose en árboles", "ursos a coçar-se nas árvores"]),
    ("statistics_AnimalsCapturedByEagle_plural", "Goal: animals caught by eagles",
     ["animals caught by eagles", "只被鹰捕获的动物", "djur tagna av örnar", "匹のワシに捕まった動物", "animaux pris par les aigles", "von Adlern gefangene Tiere", "животных, пойманных орлами", "animales atrapados por águilas", "animais apanhados por águias"]),
    ("statistics_SeagullPoop_plural", "Goal: droppings left by seagulls",
     ["seagull droppings", "坨海鸥粪便", "måsspillningar", "個のカモメのふん", "fientes de mouettes", "Möwenkleckse", "помётов чаек", "excrementos de gaviota", "dejetos de gaivota"]),
    ("statistics_FishEatenByCatfish_plural", "Goal: fish eaten by catfish",
     ["fish eaten by catfish", "条被鲶鱼吃掉的鱼", "fiskar uppätna av malar", "匹のナマズに食べられた魚", "poissons mangés par les silures", "von Welsen gefressene Fische", "рыб, съеденных сомами", "peces comidos por siluros", "peixes comidos por peixes-gato"]),
    ("statistics_FiresStarted_plural", "Goal: fires started",
     ["fires started", "场火灾", "startade bränder", "回の火事", "incendies allumés", "entfachte Feuer", "устроенных пожаров", "incendios provocados", "incêndios ateados"]),
    ("statistics_TypesOfEggEaters_plural", "Goal: different egg-eating species",
     ["kinds of egg eaters", "种吃蛋的动物", "sorters äggätare", "種類の卵を食べる動物", "espèces mangeuses d'œufs", "Arten von Eierfressern", "видов, поедающих яйца", "especies que comen huevos", "espécies que comem ovos"]),
    ("statistics_EggsEaten_plural", "Goal: eggs eaten",
     ["eggs eaten", "颗被吃掉的蛋", "uppätna ägg", "個の食べられた卵", "œufs mangés", "gefressene Eier", "съеденных яиц", "huevos comidos", "ovos comidos"]),
    ("statistics_TallTree_plural", "Goal: a tree this many metres tall",
     ["metres of tree height", "米高的树", "meter högt träd", "メートルの高さの木", "mètres de hauteur d'arbre", "Meter Baumhöhe", "метров высоты дерева", "metros de altura de árbol", "metros de altura de árvore"]),
    ("statistics_TypesOfTrees_plural", "Goal: different tree species",
     ["kinds of trees", "种树", "sorters träd", "種類の木", "espèces d'arbres", "Baumarten", "видов деревьев", "especies de árboles", "espécies de árvores"]),

    # Naming a forest and saving it.
    ("forest_name_empty", "Refusal of a forest name",
     ["Give the forest a name.", "请为森林命名。", "Ge skogen ett namn.", "森に名前を付けてください。", "Donnez un nom à la forêt.", "Gib dem Wald einen Namen.", "Дайте лесу имя.", "Ponle un nombre al bosque.", "Dê um nome à floresta."]),
    ("forest_name_too_long", "Refusal of a forest name",
     ["That name is too long.", "名称太长。", "Namnet är för långt.", "名前が長すぎます。", "Ce nom est trop long.", "Der Name ist zu lang.", "Слишком длинное имя.", "Ese nombre es demasiado largo.", "Esse nome é demasiado longo."]),
    ("forest_name_separator", "Refusal of a forest name",
     ["A forest name cannot contain / or \\.", "森林名称不能包含 / 或 \\。", "Ett skogsnamn får inte innehålla / eller \\.", "森の名前に / や \\ は使えません。", "Un nom de forêt ne peut pas contenir / ni \\.", "Ein Waldname darf weder / noch \\ enthalten.", "Имя леса не может содержать / или \\.", "El nombre del bosque no puede contener / ni \\.", "O nome da floresta não pode conter / nem \\."]),
    ("forest_name_dots", "Refusal of a forest name",
     ["A forest name cannot contain two dots in a row.", "森林名称不能包含连续两个点。", "Ett skogsnamn får inte ha två punkter i rad.", "森の名前に連続した2つの点は使えません。", "Un nom de forêt ne peut pas contenir deux points de suite.", "Ein Waldname darf keine zwei Punkte hintereinander enthalten.", "Имя леса не может содержать две точки подряд.", "El nombre del bosque no puede tener dos puntos seguidos.", "O nome da floresta não pode ter dois pontos seguidos."]),
    ("forest_name_leading_dot", "Refusal of a forest name",
     ["A forest name cannot begin with a dot.", "森林名称不能以点开头。", "Ett skogsnamn får inte börja med en punkt.", "森の名前を点で始めることはできません。", "Un nom de forêt ne peut pas commencer par un point.", "Ein Waldname darf nicht mit einem Punkt beginnen.", "Имя леса не может начинаться с точки.", "El nombre del bosque no puede empezar con un punto.", "O nome da floresta não pode começar com um ponto."]),
    ("forest_name_control_character", "Refusal of a forest name",
     ["A forest name cannot contain tabs or line breaks.", "森林名称不能包含制表符或换行符。", "Ett skogsnamn får inte innehålla tabbar eller radbrytningar.", "森の名前にタブや改行は使えません。", "Un nom de forêt ne peut pas contenir de tabulation ni de saut de ligne.", "Ein Waldname darf keine Tabulatoren oder Zeilenumbrüche enthalten.", "Имя леса не может содержать табуляции или переносы строк.", "El nombre del bosque no puede contener tabulaciones ni saltos de línea.", "O nome da floresta não pode conter tabulações nem quebras de linha."]),
    ("forest_name_file_suffix", "Refusal of a forest name: the game's own file endings",
     ["A forest name cannot contain .tmp or .backup.", "森林名称不能包含 .tmp 或 .backup。", "Ett skogsnamn får inte innehålla .tmp eller .backup.", "森の名前に .tmp や .backup は使えません。", "Un nom de forêt ne peut pas contenir .tmp ni .backup.", "Ein Waldname darf weder .tmp noch .backup enthalten.", "Имя леса не может содержать .tmp или .backup.", "El nombre del bosque no puede contener .tmp ni .backup.", "O nome da floresta não pode conter .tmp nem .backup."]),
    ("save_folder_unavailable_format", "%s: the reason, in English, from the system",
     ["Saving is off: the game has no folder to save in. (%s)", "存档已关闭：游戏没有可用的存档文件夹。(%s)", "Sparande är avstängt: spelet har ingen mapp att spara i. (%s)", "セーブできません：セーブ用のフォルダーがありません。(%s)", "Sauvegarde désactivée : le jeu n'a pas de dossier où sauvegarder. (%s)", "Speichern ist aus: Das Spiel hat keinen Ordner zum Speichern. (%s)", "Сохранение отключено: у игры нет папки для сохранений. (%s)", "Guardado desactivado: el juego no tiene carpeta donde guardar. (%s)", "Gravação desativada: o jogo não tem pasta onde gravar. (%s)"]),
]

HEADER = ["key", "Comment", "English", "ChineseSimplified", "Swedish", "Japanese", "French", "German",
          "Russian", "Spanish", "Portuguese"]


def main():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets",
                        "localization_campaign.tsv")
    lines = ["\t".join(HEADER)]
    for key, comment, texts in ROWS:
        assert len(texts) == 9 and all(texts), key
        assert not any("\t" in t or "\n" in t for t in texts), key
        lines.append("\t".join([key, comment] + texts))
    with open(path, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
