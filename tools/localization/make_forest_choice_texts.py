#!/usr/bin/env python3
"""Upserts the rows of the menu pages where the player chooses where to play into assets/localization.tsv:
the campaign level map and its level details, the free-play forest list, the create-forest window with
its terrain preview, and the names of the terrain presets (see table.py for the form)."""
from table import upsert_into_table

ROWS = [
    # The campaign level map and the level details.
    ("select_level", "Title of the campaign level map",
     ["Choose a level", "选择关卡", "Välj en nivå", "レベルを選ぶ", "Choisissez un niveau", "Wähle ein Level", "Выберите уровень", "Elige un nivel", "Escolhe um nível"]),
    ("start_level", "Level details: starts the level",
     ["Start level", "开始关卡", "Starta nivån", "レベルを始める", "Commencer le niveau", "Level starten", "Начать уровень", "Empezar nivel", "Começar nível"]),
    ("resume_level", "Level details: goes on with the saved level",
     ["Resume level", "继续关卡", "Fortsätt nivån", "レベルを再開", "Reprendre le niveau", "Level fortsetzen", "Продолжить уровень", "Continuar nivel", "Retomar nível"]),
    ("must_complete_goals_singular", "Tooltip of a locked level; %s: the level to finish first",
     ["Meet every goal of %s first.", "请先完成“%s”的所有目标。", "Uppfyll först alla mål i %s.", "先に「%s」の目標をすべて達成しましょう。", "Remplissez d'abord tous les objectifs de %s.", "Erfülle zuerst alle Ziele von %s.", "Сначала выполните все цели уровня «%s».", "Primero cumple todos los objetivos de %s.", "Cumpre primeiro todos os objetivos de %s."]),
    ("must_complete_goals_plural", "Tooltip of a locked level; the two %s: the levels to finish first",
     ["Meet every goal of %s and %s first.", "请先完成“%s”和“%s”的所有目标。", "Uppfyll först alla mål i %s och %s.", "先に「%s」と「%s」の目標をすべて達成しましょう。", "Remplissez d'abord tous les objectifs de %s et de %s.", "Erfülle zuerst alle Ziele von %s und %s.", "Сначала выполните все цели уровней «%s» и «%s».", "Primero cumple todos los objetivos de %s y %s.", "Cumpre primeiro todos os objetivos de %s e %s."]),
    ("evolution_info", "Bubble beside the evolution button after the first completed level",
     ["Each level you complete earns two evolution points. Spend them here on lasting improvements for every forest.", "每完成一个关卡可获得两个进化点。在这里用它们为所有森林换取永久的改进。", "Varje nivå du klarar ger två evolutionspoäng. Använd dem här på bestående förbättringar för alla skogar.", "レベルをクリアするたびに進化ポイントが2つもらえます。ここで、すべての森に効く永続的な強化と交換しましょう。", "Chaque niveau terminé rapporte deux points d'évolution. Dépensez-les ici en améliorations durables pour toutes vos forêts.", "Jedes abgeschlossene Level bringt zwei Evolutionspunkte. Gib sie hier für dauerhafte Verbesserungen aller Wälder aus.", "За каждый пройденный уровень даётся два очка эволюции. Тратьте их здесь на постоянные улучшения для всех лесов.", "Cada nivel completado da dos puntos de evolución. Gástalos aquí en mejoras duraderas para todos los bosques.", "Cada nível concluído dá dois pontos de evolução. Gasta-os aqui em melhorias duradouras para todas as florestas."]),

    # The free-play forest list.
    ("select_forest", "Title of the free-play forest list",
     ["Your forests", "你的森林", "Dina skogar", "あなたの森", "Vos forêts", "Deine Wälder", "Ваши леса", "Tus bosques", "As tuas florestas"]),
    ("confirm_forest_deletion_format", "Asked before a saved forest is deleted; %s: its name",
     ["Delete the forest %s for good? This cannot be undone.", "要永久删除森林“%s”吗？此操作无法撤销。", "Radera skogen %s för gott? Det går inte att ångra.", "森「%s」を完全に削除しますか？ 元に戻せません。", "Supprimer définitivement la forêt %s ? Impossible de revenir en arrière.", "Den Wald %s endgültig löschen? Das lässt sich nicht rückgängig machen.", "Удалить лес «%s» навсегда? Это нельзя отменить.", "¿Borrar el bosque %s para siempre? No se puede deshacer.", "Apagar a floresta %s para sempre? Não é possível desfazer."]),

    # The create-forest window.
    ("create_forest", "Title of the window that sets up a new free-play forest",
     ["New forest", "新建森林", "Ny skog", "新しい森", "Nouvelle forêt", "Neuer Wald", "Новый лес", "Nuevo bosque", "Nova floresta"]),
    ("forest", "The word a new forest's proposed name starts with, followed by a number",
     ["Forest", "森林", "Skog", "森", "Forêt", "Wald", "Лес", "Bosque", "Floresta"]),
    ("name", "Label of the forest's name field",
     ["Name", "名称", "Namn", "名前", "Nom", "Name", "Название", "Nombre", "Nome"]),
    ("forest_name_reserved", "Refusal of a forest name that a campaign level uses for its saves",
     ["That name belongs to a campaign level. Choose another.", "这个名称属于一个战役关卡，请换一个。", "Det namnet tillhör en kampanjnivå. Välj ett annat.", "その名前はキャンペーンのレベルが使っています。別の名前にしてください。", "Ce nom appartient à un niveau de la campagne. Choisissez-en un autre.", "Dieser Name gehört zu einem Kampagnenlevel. Wähle einen anderen.", "Это название занято уровнем кампании. Выберите другое.", "Ese nombre pertenece a un nivel de la campaña. Elige otro.", "Esse nome pertence a um nível da campanha. Escolhe outro."]),
    ("terrain_type", "Label of the terrain preset choice",
     ["Terrain", "地形", "Terräng", "地形", "Terrain", "Gelände", "Рельеф", "Terreno", "Terreno"]),
    ("terrain_start_location", "Label of where on the terrain the forest starts",
     ["Start location", "起始位置", "Startplats", "開始地点", "Point de départ", "Startpunkt", "Место начала", "Punto de partida", "Ponto de partida"]),
    ("terrain_randomize_start_location", "Button: picks a random start location",
     ["Random", "随机", "Slumpa", "ランダム", "Au hasard", "Zufällig", "Случайно", "Al azar", "Aleatório"]),
    ("has_water_line", "Label of the check box: the terrain has water up to a line",
     ["Water line", "水位线", "Vattenlinje", "水位線", "Niveau d'eau", "Wasserlinie", "Уровень воды", "Nivel del agua", "Linha de água"]),
    ("infinite_bp", "Label of the check box: unlimited balance points",
     ["Unlimited balance points", "无限平衡点", "Obegränsade balanspoäng", "バランスポイント無制限", "Points d'équilibre illimités", "Unbegrenzte Gleichgewichtspunkte", "Бесконечные очки баланса", "Puntos de equilibrio ilimitados", "Pontos de equilíbrio ilimitados"]),
    ("infinite_bp_no_achievements", "Tooltip of the unlimited balance points check box",
     ["With unlimited balance points no achievements can be earned in this forest.", "开启无限平衡点后，在这片森林中无法获得成就。", "Med obegränsade balanspoäng kan inga prestationer tjänas i den här skogen.", "バランスポイント無制限では、この森で実績を獲得できません。", "Avec des points d'équilibre illimités, aucun succès ne peut être obtenu dans cette forêt.", "Mit unbegrenzten Gleichgewichtspunkten lassen sich in diesem Wald keine Erfolge erringen.", "С бесконечными очками баланса в этом лесу нельзя получить достижения.", "Con puntos de equilibrio ilimitados no se pueden conseguir logros en este bosque.", "Com pontos de equilíbrio ilimitados não é possível obter conquistas nesta floresta."]),
    ("background", "Label of the choice of what stands behind the forest",
     ["Background", "背景", "Bakgrund", "背景", "Arrière-plan", "Hintergrund", "Фон", "Fondo", "Fundo"]),
    ("background_None", "Background choice: nothing behind the forest",
     ["Open sky", "空旷天空", "Öppen himmel", "空だけ", "Ciel dégagé", "Freier Himmel", "Открытое небо", "Cielo abierto", "Céu aberto"]),
    ("background_Trees", "Background choice: a line of trees",
     ["Trees", "树林", "Träd", "木々", "Arbres", "Bäume", "Деревья", "Árboles", "Árvores"]),
    ("background_Mountains", "Background choice: far mountains",
     ["Mountains", "群山", "Berg", "山並み", "Montagnes", "Berge", "Горы", "Montañas", "Montanhas"]),
    ("surface_stone_amount", "Label: how many stones lie on the ground",
     ["Stones on the ground", "地表石块", "Stenar på marken", "地表の石", "Pierres en surface", "Steine an der Oberfläche", "Камни на поверхности", "Piedras en la superficie", "Pedras à superfície"]),
    ("underground_stone_amount", "Label: how many stones lie underground",
     ["Stones underground", "地下石块", "Stenar under jord", "地中の石", "Pierres souterraines", "Steine im Boden", "Камни под землёй", "Piedras bajo tierra", "Pedras subterrâneas"]),
    ("groundwater_amount", "Label: how many groundwater pockets the ground holds",
     ["Groundwater", "地下水", "Grundvatten", "地下水", "Nappes d'eau souterraine", "Grundwasser", "Грунтовые воды", "Agua subterránea", "Água subterrânea"]),
    ("None", "Amount of stones or groundwater: none",
     ["None", "无", "Inga", "なし", "Aucune", "Keine", "Нет", "Ninguna", "Nenhuma"]),
    ("Few", "Amount of stones or groundwater: a few",
     ["Few", "少量", "Få", "少なめ", "Peu", "Wenige", "Мало", "Pocas", "Poucas"]),
    ("Several", "Amount of stones or groundwater: several",
     ["Several", "适中", "Flera", "ふつう", "Plusieurs", "Einige", "Несколько", "Varias", "Várias"]),
    ("Lots", "Amount of stones or groundwater: many",
     ["Lots", "大量", "Många", "多め", "Beaucoup", "Viele", "Много", "Muchas", "Muitas"]),
    ("start", "Button: starts the new forest",
     ["Start", "开始", "Starta", "開始", "Commencer", "Starten", "Начать", "Empezar", "Começar"]),

    # The terrain preview's line of text.
    ("drag_on_map_info", "Terrain preview hint: a sideways drag moves the start location",
     ["Drag sideways to choose where the forest starts", "左右拖动以选择森林的起点", "Dra åt sidan för att välja var skogen börjar", "左右にドラッグして森の始まる場所を選ぶ", "Glissez sur le côté pour choisir où commence la forêt", "Seitwärts ziehen, um den Startpunkt des Waldes zu wählen", "Тяните в сторону, чтобы выбрать, где начнётся лес", "Arrastra a los lados para elegir dónde empieza el bosque", "Arrasta para o lado para escolher onde começa a floresta"]),
    ("drag_on_water_info", "Terrain preview hint: dragging the water line up or down",
     ["Drag the water line up or down to change the water level", "上下拖动水位线以改变水位", "Dra vattenlinjen upp eller ner för att ändra vattennivån", "水位線を上下にドラッグして水位を変える", "Faites glisser la ligne d'eau vers le haut ou le bas pour changer le niveau", "Die Wasserlinie nach oben oder unten ziehen, um den Wasserstand zu ändern", "Тяните линию воды вверх или вниз, чтобы изменить уровень", "Arrastra la línea del agua arriba o abajo para cambiar su nivel", "Arrasta a linha de água para cima ou para baixo para mudar o nível"]),
    ("drag_on_ground_info", "Terrain preview hint: dragging the ground up or down",
     ["Drag the ground up or down to make the hills higher or flatter", "上下拖动地面，让山丘更高或更平", "Dra marken upp eller ner för att göra kullarna högre eller flackare", "地面を上下にドラッグして丘を高く、または平らにする", "Faites glisser le sol vers le haut ou le bas pour des collines plus hautes ou plus plates", "Den Boden nach oben oder unten ziehen, um die Hügel höher oder flacher zu machen", "Тяните землю вверх или вниз, чтобы холмы стали выше или ниже", "Arrastra el suelo arriba o abajo para que las colinas sean más altas o más llanas", "Arrasta o chão para cima ou para baixo para tornar as colinas mais altas ou mais planas"]),
    ("start_location_has_no_ground", "Terrain preview: the start area has no ground to plant on",
     ["There is no ground to grow on here", "这里没有可以生长的土地", "Här finns ingen mark att växa på", "ここには育つための地面がありません", "Il n'y a pas de sol où pousser ici", "Hier gibt es keinen Boden zum Wachsen", "Здесь нет земли, на которой можно расти", "Aquí no hay suelo donde crecer", "Aqui não há chão onde crescer"]),
    ("too_high_water_level", "Terrain preview: the water covers the start area",
     ["The water stands too high here", "这里的水位太高", "Vattnet står för högt här", "ここは水位が高すぎます", "L'eau est trop haute ici", "Das Wasser steht hier zu hoch", "Здесь слишком высокий уровень воды", "El agua está demasiado alta aquí", "A água está demasiado alta aqui"]),

    # The terrain presets' names (a preset's name is its key).
    ("A new seed", "Terrain preset name", ["A new seed", "新的种子", "Ett nytt frö", "新しい種", "Une nouvelle graine", "Ein neuer Samen", "Новое семя", "Una nueva semilla", "Uma nova semente"]),
    ("Ashfields", "Terrain preset name", ["Ashfields", "灰烬原野", "Askfälten", "灰の野", "Champs de cendres", "Aschefelder", "Пепельные поля", "Campos de ceniza", "Campos de cinza"]),
    ("Golden meadow", "Terrain preset name", ["Golden meadow", "金色草甸", "Gyllene äng", "黄金の草原", "Prairie dorée", "Goldene Wiese", "Золотой луг", "Pradera dorada", "Prado dourado"]),
    ("Hunting grounds", "Terrain preset name", ["Hunting grounds", "狩猎场", "Jaktmarker", "狩り場", "Terres de chasse", "Jagdgründe", "Охотничьи угодья", "Cotos de caza", "Terras de caça"]),
    ("Lake valleys", "Terrain preset name", ["Lake valleys", "湖谷", "Sjödalar", "湖の谷", "Vallées des lacs", "Seentäler", "Озёрные долины", "Valles de lagos", "Vales dos lagos"]),
    ("The lakes", "Terrain preset name", ["The lakes", "湖泊", "Sjöarna", "湖水地方", "Les lacs", "Die Seen", "Озёра", "Los lagos", "Os lagos"]),
    ("Mother tree", "Terrain preset name", ["Mother tree", "母树", "Moderträdet", "母なる木", "L'arbre mère", "Mutterbaum", "Древо-мать", "Árbol madre", "Árvore-mãe"]),
    ("Mountain winds", "Terrain preset name", ["Mountain winds", "山风", "Fjällvindar", "山の風", "Vents des montagnes", "Bergwinde", "Горные ветры", "Vientos de montaña", "Ventos da montanha"]),
    ("Old grove", "Terrain preset name", ["Old grove", "古老的树林", "Gamla lunden", "古い森", "Vieux bosquet", "Alter Hain", "Старая роща", "Vieja arboleda", "Velho bosque"]),
    ("Rolling hills", "Terrain preset name", ["Rolling hills", "起伏丘陵", "Böljande kullar", "なだらかな丘", "Collines ondulées", "Sanfte Hügel", "Холмистая гряда", "Colinas onduladas", "Colinas ondulantes"]),
    ("The fjords", "Terrain preset name", ["The fjords", "峡湾", "Fjordarna", "フィヨルド", "Les fjords", "Die Fjorde", "Фьорды", "Los fiordos", "Os fiordes"]),
    ("Wetlands", "Terrain preset name", ["Wetlands", "湿地", "Våtmarker", "湿地帯", "Marais", "Feuchtgebiete", "Болота", "Humedales", "Zonas húmidas"]),
]

if __name__ == "__main__":
    upsert_into_table(ROWS)
