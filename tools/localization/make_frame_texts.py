#!/usr/bin/env python3
"""Upserts the in-game frame's rows into assets/localization.tsv: the chunk purchase, the goals and needs
lists, saving, the date and balance-point read-outs over the world, and the names the first level's goals
and the sample link text show (see table.py for the form)."""
from table import upsert_into_table

ROWS = [
    # Buying more forest and the balance points.
    ("expand_forest", "Title of the button that buys one more piece of forest",
     ["Expand the forest", "扩展森林", "Utöka skogen", "森を広げる", "Agrandir la forêt", "Wald erweitern", "Расширить лес", "Ampliar el bosque", "Expandir a floresta"]),
    ("bp_amount_format", "%d: a number of balance points",
     ["%d BP", "%d 平衡点", "%d BP", "%d BP", "%d PE", "%d GP", "%d ОБ", "%d PE", "%d PE"]),
    ("bp_per_year_format", "%d: balance points earned in the last year, title of the breakdown",
     ["%d BP in the last year", "过去一年 %d 平衡点", "%d BP det senaste året", "この1年で %d BP", "%d PE sur la dernière année", "%d GP im letzten Jahr", "%d ОБ за последний год", "%d PE en el último año", "%d PE no último ano"]),
    ("bp_amount_with_prefix", "%s: a species, %d: the balance points it earned",
     ["%s: %d BP", "%s：%d 平衡点", "%s: %d BP", "%s：%d BP", "%s : %d PE", "%s: %d GP", "%s: %d ОБ", "%s: %d PE", "%s: %d PE"]),

    # The goals of a level and the needs of a species.
    ("habitat_goals", "Heading of a level's goal list",
     ["Goals", "目标", "Mål", "目標", "Objectifs", "Ziele", "Цели", "Objetivos", "Objetivos"]),
    ("habitat_needs", "Heading of a species' list of what its habitat needs",
     ["Needs", "需要", "Behov", "必要なもの", "Besoins", "Bedürfnisse", "Потребности", "Necesidades", "Necessidades"]),
    ("requirement_progress_ratio_format", "A goal under way: %d reached of %d needed, %s: what",
     ["%d/%d %s", "%d/%d %s", "%d/%d %s", "%d/%d %s", "%d/%d %s", "%d/%d %s", "%d/%d %s", "%d/%d %s", "%d/%d %s"]),
    ("requirement_progress_format", "A need: %d needed, %s: what, %d: how many there are",
     ["%d %s (%d now)", "%d %s（现有 %d）", "%d %s (%d nu)", "%d %s（現在 %d）", "%d %s (%d actuellement)", "%d %s (jetzt %d)", "%d %s (сейчас %d)", "%d %s (ahora %d)", "%d %s (agora %d)"]),
    ("requirement_no_progress_format", "A goal or need: %d needed, %s: what",
     ["%d %s", "%d %s", "%d %s", "%d %s", "%d %s", "%d %s", "%d %s", "%d %s", "%d %s"]),
    ("statistics_BalancePoints_singular", "Goal: one balance point",
     ["balance point", "平衡点", "balanspoäng", "バランスポイント", "point d'équilibre", "Gleichgewichtspunkt", "очко баланса", "punto de equilibrio", "ponto de equilíbrio"]),
    ("not_available_this_level_format", "Tooltip of a link to something this level does not offer; %s: its name",
     ["%s is not available in this level.", "本关卡中没有%s。", "%s finns inte på den här nivån.", "このレベルでは%sは使えません。", "%s n'est pas disponible dans ce niveau.", "%s gibt es in diesem Level nicht.", "%s недоступно на этом уровне.", "%s no está disponible en este nivel.", "%s não está disponível neste nível."]),

    # Saving from the game.
    ("saving_indicator", "Shown while the game is being saved",
     ["Saving…", "正在保存…", "Sparar…", "保存中…", "Sauvegarde…", "Speichern…", "Сохранение…", "Guardando…", "A gravar…"]),
    ("save_failed_format", "%s: the reason, in English, from the system",
     ["The game could not be saved: %s", "无法保存游戏：%s", "Spelet kunde inte sparas: %s", "ゲームを保存できませんでした：%s", "La partie n'a pas pu être sauvegardée : %s", "Das Spiel konnte nicht gespeichert werden: %s", "Не удалось сохранить игру: %s", "No se pudo guardar la partida: %s", "Não foi possível gravar o jogo: %s"]),

    # The questions about water.
    ("yes", "Answer to a question", ["Yes", "是", "Ja", "はい", "Oui", "Ja", "Да", "Sí", "Sim"]),
    ("no", "Answer to a question", ["No", "否", "Nej", "いいえ", "Non", "Nein", "Нет", "No", "Não"]),
    ("confirm_water_deletion", "Asked before a lake is removed",
     ["Remove this water? The fish and water plants living in it will be lost.", "要移除这片水域吗？其中的鱼和水生植物都会消失。", "Ta bort det här vattnet? Fiskarna och vattenväxterna i det går förlorade.", "この水辺を消しますか？ そこに住む魚や水草はいなくなります。", "Retirer cette eau ? Les poissons et les plantes aquatiques qui y vivent seront perdus.", "Dieses Gewässer entfernen? Die Fische und Wasserpflanzen darin gehen verloren.", "Убрать этот водоём? Рыбы и водные растения в нём пропадут.", "¿Quitar esta agua? Se perderán los peces y las plantas acuáticas que viven en ella.", "Remover esta água? Os peixes e as plantas aquáticas que nela vivem perder-se-ão."]),
    ("confirm_water_creation", "Asked before a lake is dug where plants stand",
     ["Dig the lake here? The plants standing where the water will be will drown.", "在这里挖湖吗？水域范围内的植物会被淹没。", "Gräva sjön här? Växterna där vattnet hamnar kommer att dränkas.", "ここに湖を掘りますか？ 水の入る場所の植物は水没します。", "Creuser le lac ici ? Les plantes qui se trouvent là où sera l'eau seront noyées.", "Den See hier graben? Die Pflanzen, wo das Wasser hinkommt, werden ertrinken.", "Выкопать озеро здесь? Растения там, где будет вода, утонут.", "¿Cavar el lago aquí? Las plantas que están donde irá el agua se ahogarán.", "Escavar o lago aqui? As plantas que estão onde ficará a água vão afogar-se."]),

    # The date over the world.
    ("year_number", "%d: the year of the forest, from 1",
     ["Year %d", "第 %d 年", "År %d", "%d 年目", "Année %d", "Jahr %d", "Год %d", "Año %d", "Ano %d"]),
    ("season_winter", "Season", ["Winter", "冬季", "Vinter", "冬", "Hiver", "Winter", "Зима", "Invierno", "Inverno"]),
    ("season_spring", "Season", ["Spring", "春季", "Vår", "春", "Printemps", "Frühling", "Весна", "Primavera", "Primavera"]),
    ("season_summer", "Season", ["Summer", "夏季", "Sommar", "夏", "Été", "Sommer", "Лето", "Verano", "Verão"]),
    ("season_fall", "Season", ["Autumn", "秋季", "Höst", "秋", "Automne", "Herbst", "Осень", "Otoño", "Outono"]),
    ("january", "Month", ["January", "一月", "januari", "1月", "janvier", "Januar", "января", "enero", "janeiro"]),
    ("february", "Month", ["February", "二月", "februari", "2月", "février", "Februar", "февраля", "febrero", "fevereiro"]),
    ("mars", "Month (March)", ["March", "三月", "mars", "3月", "mars", "März", "марта", "marzo", "março"]),
    ("april", "Month", ["April", "四月", "april", "4月", "avril", "April", "апреля", "abril", "abril"]),
    ("may", "Month", ["May", "五月", "maj", "5月", "mai", "Mai", "мая", "mayo", "maio"]),
    ("june", "Month", ["June", "六月", "juni", "6月", "juin", "Juni", "июня", "junio", "junho"]),
    ("july", "Month", ["July", "七月", "juli", "7月", "juillet", "Juli", "июля", "julio", "julho"]),
    ("august", "Month", ["August", "八月", "augusti", "8月", "août", "August", "августа", "agosto", "agosto"]),
    ("september", "Month", ["September", "九月", "september", "9月", "septembre", "September", "сентября", "septiembre", "setembro"]),
    ("october", "Month", ["October", "十月", "oktober", "10月", "octobre", "Oktober", "октября", "octubre", "outubro"]),
    ("november", "Month", ["November", "十一月", "november", "11月", "novembre", "November", "ноября", "noviembre", "novembro"]),
    ("december", "Month", ["December", "十二月", "december", "12月", "décembre", "Dezember", "декабря", "diciembre", "dezembro"]),

    # Names the first level's goals and the sample link text show.
    ("Deer", "Name", ["Deer", "鹿", "Rådjur", "シカ", "Cerf", "Reh", "Олень", "Ciervo", "Veado"]),
    ("Deer_plural", "Plural name", ["Deer", "鹿", "Rådjur", "シカ", "Cerfs", "Rehe", "Оленей", "Ciervos", "Veados"]),
    ("Hare", "Name", ["Hare", "野兔", "Hare", "ノウサギ", "Lièvre", "Hase", "Заяц", "Liebre", "Lebre"]),
    ("Hare_plural", "Plural name", ["Hares", "野兔", "Harar", "ノウサギ", "Lièvres", "Hasen", "Зайцев", "Liebres", "Lebres"]),
    ("WaterBody", "Name of the tool that digs a lake",
     ["Water", "水域", "Vatten", "水辺", "Eau", "Wasser", "Вода", "Agua", "Água"]),
    ("WaterBody_info", "What the water tool does",
     ["Dig a lake or a pond. Water brings fish, frogs and water plants, and animals come to drink.", "挖一个湖或池塘。水会带来鱼、青蛙和水生植物，动物也会来饮水。", "Gräv en sjö eller en damm. Vatten lockar fiskar, grodor och vattenväxter, och djuren kommer för att dricka.", "湖や池を掘ります。水は魚やカエル、水草を呼び、動物も水を飲みに来ます。", "Creusez un lac ou une mare. L'eau attire poissons, grenouilles et plantes aquatiques, et les animaux viennent y boire.", "Grabe einen See oder Teich. Wasser bringt Fische, Frösche und Wasserpflanzen, und die Tiere kommen zum Trinken.", "Выройте озеро или пруд. Вода привлекает рыб, лягушек и водные растения, а звери приходят на водопой.", "Cava un lago o un estanque. El agua atrae peces, ranas y plantas acuáticas, y los animales vienen a beber.", "Escave um lago ou um charco. A água traz peixes, rãs e plantas aquáticas, e os animais vêm beber."]),
    ("Storm", "Name of the tool that calls a storm",
     ["Storm", "风暴", "Storm", "嵐", "Tempête", "Sturm", "Буря", "Tormenta", "Tempestade"]),
    ("Storm_info", "What the storm tool does",
     ["Call a storm. Strong winds break old branches, and heavy rain fills the low ground with water.", "召唤风暴。狂风折断老树枝，暴雨让低洼处积满水。", "Kalla på en storm. Hårda vindar bryter gamla grenar och skyfall fyller sänkorna med vatten.", "嵐を呼びます。強い風が古い枝を折り、大雨が低い土地を水で満たします。", "Déclenchez une tempête. Les vents forts cassent les vieilles branches et les pluies remplissent d'eau les creux.", "Rufe einen Sturm. Starker Wind bricht alte Äste, und Starkregen füllt Senken mit Wasser.", "Вызовите бурю. Сильный ветер ломает старые ветки, а ливень заполняет низины водой.", "Invoca una tormenta. Los vientos fuertes rompen las ramas viejas y la lluvia llena de agua las hondonadas.", "Chame uma tempestade. Os ventos fortes partem os ramos velhos e a chuva enche de água as depressões."]),
]


if __name__ == "__main__":
    upsert_into_table(ROWS)
