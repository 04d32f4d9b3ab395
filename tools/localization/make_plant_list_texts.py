#!/usr/bin/env python3
"""Upserts the rows of the panels that choose what to place into assets/localization.tsv: the plant list
and its filter, the plant details with its needs, the tool list and the pictures beside the pointer, and
the names of the tools and plant groups they show (see table.py for the form)."""
from table import upsert_into_table

ROWS = [
    # The plant list and its filter.
    ("all_plants", "Title of the plant list and its filter's entry for every plant",
     ["All plants", "所有植物", "Alla växter", "すべての植物", "Toutes les plantes", "Alle Pflanzen", "Все растения", "Todas las plantas", "Todas as plantas"]),
    # Shared by the plant and the animal list, so it names neither planting nor releasing.
    ("habitat_needs_met", "Status of a plant or an animal whose habitat offers all it needs and none of which live in the forest yet",
     ["Needs met", "需求已满足", "Behov uppfyllda", "条件を満たしています", "Besoins remplis", "Bedürfnisse erfüllt", "Потребности выполнены", "Necesidades cubiertas", "Necessidades satisfeitas"]),
    ("habitat_needs_not_met", "Under the place button when a need is missing",
     ["The habitat lacks what it needs", "栖息地缺少所需条件", "Livsmiljön saknar det den behöver", "生息地に必要なものが足りません", "L'habitat ne lui offre pas ce qu'il lui faut", "Dem Lebensraum fehlt, was sie braucht", "В среде обитания не хватает нужного", "Al hábitat le falta lo que necesita", "Falta ao habitat o que precisa"]),
    ("habitat_needs_not_met_short", "Status line of a plant whose needs are not met",
     ["Needs not met", "需求未满足", "Behov ej uppfyllda", "条件が満たされていません", "Besoins non remplis", "Bedürfnisse nicht erfüllt", "Потребности не выполнены", "Necesidades no cubiertas", "Necessidades não satisfeitas"]),
    ("in_the_forest_format", "%d: how many of the plant grow in the forest",
     ["%d in the forest", "森林中有 %d", "%d i skogen", "森に %d", "%d dans la forêt", "%d im Wald", "%d в лесу", "%d en el bosque", "%d na floresta"]),
    ("in_the_forest_and_reproduction_format", "%d: how many grow in the forest, %d: how many new ones each year",
     ["%d in the forest, +%d a year", "森林中有 %d，每年 +%d", "%d i skogen, +%d per år", "森に %d、毎年 +%d", "%d dans la forêt, +%d par an", "%d im Wald, +%d pro Jahr", "%d в лесу, +%d в год", "%d en el bosque, +%d al año", "%d na floresta, +%d por ano"]),
    ("BerryBush_plural", "Plural name", ["Berry bushes", "浆果灌木", "Bärbuskar", "ベリーの低木", "Arbustes à baies", "Beerensträucher", "Ягодные кустарники", "Arbustos de bayas", "Arbustos de bagas"]),
    ("Mushroom_plural", "Plural name", ["Mushrooms", "蘑菇", "Svampar", "キノコ", "Champignons", "Pilze", "Грибы", "Setas", "Cogumelos"]),
    ("Underwater_plural", "Plural name", ["Water plants", "水生植物", "Vattenväxter", "水生植物", "Plantes aquatiques", "Wasserpflanzen", "Водные растения", "Plantas acuáticas", "Plantas aquáticas"]),
    ("GroundCover_plural", "Plural name", ["Ground cover", "地被植物", "Marktäcke", "地被植物", "Couvre-sols", "Bodendecker", "Почвопокровные", "Cubresuelos", "Plantas de cobertura"]),

    # The plant details and its needs.
    ("place_in_forest_as_seed", "Button that arms a plant that is sown as a seed",
     ["Sow in the forest", "播种到森林", "Så i skogen", "森に種をまく", "Semer dans la forêt", "Im Wald säen", "Посеять в лесу", "Sembrar en el bosque", "Semear na floresta"]),
    ("place_in_forest_generic", "Button that arms a plant for placing",
     ["Place in the forest", "放入森林", "Placera i skogen", "森に置く", "Placer dans la forêt", "Im Wald platzieren", "Разместить в лесу", "Colocar en el bosque", "Colocar na floresta"]),
    ("water_louse_manure", "Need of a water plant: soil enriched by water lice",
     ["Bottom enriched by water lice", "水虱肥沃的水底", "Botten gödd av sötvattensgråsuggor", "ミズムシが肥やした水底", "Fond enrichi par les aselles", "Von Wasserasseln gedüngter Grund", "Дно, удобренное водяными осликами", "Fondo abonado por cochinillas de agua", "Fundo adubado por asselos"]),
    ("manure_count", "Need: soil fertilised by animals %d times",
     ["Soil fertilised %d times", "土壤施肥 %d 次", "Jord gödd %d gånger", "%d 回肥やされた土", "Sol fertilisé %d fois", "%d-mal gedüngter Boden", "Почва, удобренная %d раз", "Suelo abonado %d veces", "Solo adubado %d vezes"]),
    ("all_soil_types", "Need: grows on any soil",
     ["Grows on any soil", "适应任何土壤", "Växer på all slags jord", "どんな土でも育つ", "Pousse sur tous les sols", "Wächst auf jedem Boden", "Растёт на любой почве", "Crece en cualquier suelo", "Cresce em qualquer solo"]),
    ("near_format", "Need: %s grows or lives nearby",
     ["Near %s", "靠近%s", "Nära %s", "%sの近く", "Près de : %s", "In der Nähe von: %s", "Рядом: %s", "Cerca de: %s", "Perto de: %s"]),
    ("on_format", "Need: grows on %s",
     ["On %s", "长在%s上", "På %s", "%sの上", "Sur : %s", "Auf: %s", "На: %s", "Sobre: %s", "Sobre: %s"]),
    ("not_under_tree", "Need: open ground, not under a tree",
     ["Not under a tree", "不在树下", "Inte under ett träd", "木の下ではない", "Pas sous un arbre", "Nicht unter einem Baum", "Не под деревом", "No bajo un árbol", "Não debaixo de uma árvore"]),
    ("under_tree", "Need: in a tree's shade",
     ["Under a tree", "在树下", "Under ett träd", "木の下", "Sous un arbre", "Unter einem Baum", "Под деревом", "Bajo un árbol", "Debaixo de uma árvore"]),
    ("water_depth", "Need: the water depth, followed by a range in metres",
     ["Water depth", "水深", "Vattendjup", "水深", "Profondeur d'eau", "Wassertiefe", "Глубина воды", "Profundidad del agua", "Profundidade da água"]),
    ("min_altitude_format", "Need: %d: the lowest altitude in hundreds of metres, %d: the forest's altitude now",
     ["Altitude %d or higher (now %d)", "海拔 %d 或更高（现在 %d）", "Höjd %d eller mer (nu %d)", "標高 %d 以上（現在 %d）", "Altitude %d ou plus (actuellement %d)", "Höhe %d oder mehr (jetzt %d)", "Высота %d или выше (сейчас %d)", "Altitud %d o más (ahora %d)", "Altitude %d ou mais (agora %d)"]),
    ("burnt_ground", "Need: ground burnt by a fire",
     ["Burnt ground", "烧过的土地", "Bränd mark", "焼けた地面", "Sol brûlé", "Verbrannter Boden", "Выжженная земля", "Suelo quemado", "Solo queimado"]),
    ("near_rock", "Need: rock or a cliff nearby",
     ["Near rock", "靠近岩石", "Nära sten", "岩の近く", "Près de la roche", "In der Nähe von Fels", "Рядом со скалой", "Cerca de rocas", "Perto de rocha"]),

    # The tool list and the pictures beside the pointer.
    ("tools", "Title of the tool list", ["Tools", "工具", "Verktyg", "道具", "Outils", "Werkzeuge", "Инструменты", "Herramientas", "Ferramentas"]),
    ("bp_unknown", "Price of water, known once its size is", ["? BP", "? 平衡点", "? BP", "? BP", "? PE", "? GP", "? ОБ", "? PE", "? PE"]),
    ("create_water", "Tool that digs a lake", ["Dig a lake", "挖湖", "Gräv en sjö", "湖を掘る", "Creuser un lac", "See graben", "Выкопать озеро", "Cavar un lago", "Escavar um lago"]),
    ("deep_format", "%s: the water depth in metres at the pointer",
     ["%s m deep", "深 %s 米", "%s m djupt", "深さ %s m", "%s m de profondeur", "%s m tief", "Глубина %s м", "%s m de profundidad", "%s m de profundidade"]),
    ("altitude_format", "%d: the altitude at the pointer in hundreds of metres",
     ["Altitude %d", "海拔 %d", "Höjd %d", "標高 %d", "Altitude %d", "Höhe %d", "Высота %d", "Altitud %d", "Altitude %d"]),
    ("tree_health_format", "%.0f: the health in percent of the tree under the pointer",
     ["Health %.0f%%", "健康 %.0f%%", "Hälsa %.0f %%", "健康 %.0f%%", "Santé %.0f %%", "Gesundheit %.0f %%", "Здоровье %.0f%%", "Salud %.0f %%", "Saúde %.0f%%"]),
    ("tree_decay_format", "%.0f: how far in percent the dead wood under the pointer has rotted",
     ["Decayed %.0f%%", "已腐朽 %.0f%%", "Förmultnad %.0f %%", "腐朽 %.0f%%", "Décomposé à %.0f %%", "Zersetzt %.0f %%", "Сгнило %.0f%%", "Descompuesto %.0f %%", "Decomposto %.0f%%"]),
    ("water_wide_format", "%.1f: the width in metres of the lake the water tool would dig",
     ["%.1f m wide", "宽 %.1f 米", "%.1f m bred", "幅 %.1f m", "%.1f m de large", "%.1f m breit", "Ширина %.1f м", "%.1f m de ancho", "%.1f m de largura"]),
    ("water_deep_format", "%.1f: the depth in metres of the lake the water tool would dig",
     ["%.1f m deep", "深 %.1f 米", "%.1f m djup", "深さ %.1f m", "%.1f m de profondeur", "%.1f m tief", "Глубина %.1f м", "%.1f m de profundidad", "%.1f m de profundidade"]),
    ("tree_must_be_alive", "Beside the bark-beetle picture over a dead tree",
     ["The tree must be alive", "树必须是活的", "Trädet måste leva", "木が生きていなければなりません", "L'arbre doit être vivant", "Der Baum muss leben", "Дерево должно быть живым", "El árbol debe estar vivo", "A árvore tem de estar viva"]),
    ("Eraser", "Name", ["Eraser", "橡皮擦", "Suddgummi", "消しゴム", "Gomme", "Radierer", "Ластик", "Borrador", "Borracha"]),
    ("CreateBranch", "Name", ["Grow a branch", "长出树枝", "Odla en gren", "枝を伸ばす", "Faire pousser une branche", "Ast wachsen lassen", "Вырастить ветку", "Hacer crecer una rama", "Fazer crescer um ramo"]),
    ("CutBranch", "Name", ["Cut a branch", "剪断树枝", "Kapa en gren", "枝を切る", "Couper une branche", "Ast abschneiden", "Срезать ветку", "Cortar una rama", "Cortar um ramo"]),
    ("MoveEntity", "Name", ["Move", "移动", "Flytta", "移動", "Déplacer", "Bewegen", "Переместить", "Mover", "Mover"]),
    ("RaiseGround", "Name", ["Raise the ground", "抬高地面", "Höj marken", "地面を上げる", "Élever le sol", "Boden anheben", "Поднять землю", "Elevar el suelo", "Elevar o solo"]),
    ("LowerGround", "Name", ["Lower the ground", "降低地面", "Sänk marken", "地面を下げる", "Abaisser le sol", "Boden absenken", "Опустить землю", "Bajar el suelo", "Baixar o solo"]),
    ("BarkBeetleSwarm", "Name", ["Bark beetle swarm", "树皮甲虫群", "Barkborresvärm", "キクイムシの群れ", "Essaim de scolytes", "Borkenkäferschwarm", "Рой короедов", "Enjambre de escarabajos de corteza", "Enxame de escaravelhos-da-casca"]),
    ("Stone", "Name", ["Stone", "石头", "Sten", "石", "Pierre", "Stein", "Камень", "Piedra", "Pedra"]),
]

if __name__ == "__main__":
    upsert_into_table(ROWS)
