#!/usr/bin/env python3
"""Upserts the rows of the settings, statistics, evolutions, crash report, credits, licences and
campaign-complete windows and of the first-time hints into assets/localization.tsv (see table.py)."""
from table import upsert_into_table

ROWS = [
    # The settings window.
    ("sound_volume", "Settings: slider of the sound effects' volume",
     ["Sound volume", "音效音量", "Ljudvolym", "効果音の音量", "Volume des sons", "Lautstärke der Geräusche", "Громкость звуков", "Volumen de sonido", "Volume do som"]),
    ("music_volume", "Settings: slider of the music's volume",
     ["Music volume", "音乐音量", "Musikvolym", "音楽の音量", "Volume de la musique", "Lautstärke der Musik", "Громкость музыки", "Volumen de la música", "Volume da música"]),
    ("skip_song", "Settings: button that starts the next music track",
     ["Next song", "下一首", "Nästa låt", "次の曲", "Morceau suivant", "Nächstes Lied", "Следующая мелодия", "Siguiente canción", "Próxima música"]),
    ("ui_scale", "Settings: the size of the interface",
     ["Interface size", "界面大小", "Gränssnittets storlek", "画面表示の大きさ", "Taille de l'interface", "Größe der Oberfläche", "Размер интерфейса", "Tamaño de la interfaz", "Tamanho da interface"]),
    ("fullscreen", "Settings: full screen on or off",
     ["Full screen", "全屏", "Helskärm", "フルスクリーン", "Plein écran", "Vollbild", "Полный экран", "Pantalla completa", "Ecrã inteiro"]),
    ("autosave", "Settings: automatic saving on or off",
     ["Autosave", "自动保存", "Autospara", "自動保存", "Sauvegarde auto", "Autospeichern", "Автосохранение", "Autoguardado", "Gravação automática"]),
    ("minute", "Settings: unit after an autosave interval of 1",
     ["minute", "分钟", "minut", "分", "minute", "Minute", "минута", "minuto", "minuto"]),
    ("minutes", "Settings: unit after an autosave interval above 1",
     ["minutes", "分钟", "minuter", "分", "minutes", "Minuten", "мин.", "minutos", "minutos"]),
    ("render_quality", "Settings: how finely the forest is drawn",
     ["Quality", "画质", "Kvalitet", "画質", "Qualité", "Qualität", "Качество", "Calidad", "Qualidade"]),
    ("QualityLow", "Settings: low drawing quality",
     ["Low", "低", "Låg", "低", "Basse", "Niedrig", "Низкое", "Baja", "Baixa"]),
    ("QualityMedium", "Settings: medium drawing quality",
     ["Medium", "中", "Medel", "中", "Moyenne", "Mittel", "Среднее", "Media", "Média"]),
    ("QualityHigh", "Settings: high drawing quality",
     ["High", "高", "Hög", "高", "Haute", "Hoch", "Высокое", "Alta", "Alta"]),
    ("language", "Settings: the interface language",
     ["Language", "语言", "Språk", "言語", "Langue", "Sprache", "Язык", "Idioma", "Idioma"]),
    ("disable_bp_and_warning_popups", "Settings: hides the balance point and warning notes over the forest",
     ["Hide point notes", "隐藏点数提示", "Dölj poängnotiser", "ポイント通知を隠す", "Masquer les notes", "Punktehinweise aus", "Скрыть подсказки", "Ocultar avisos", "Ocultar avisos"]),
    ("disable_bp_and_warning_popups_info", "Settings: tooltip of the option above",
     ["Hides the small notes that rise over the forest when balance points are earned or spent, and the warnings about plants and animals in trouble.", "隐藏获得或花费平衡点时在森林上方升起的小提示，以及关于陷入困境的动植物的警告。", "Döljer de små notiserna som stiger över skogen när balanspoäng tjänas eller spenderas, och varningarna om växter och djur i nöd.", "バランスポイントを得たり使ったりしたときに森の上に浮かぶ小さな通知と、困っている動植物についての警告を隠します。", "Masque les petites notes qui montent au-dessus de la forêt quand des points d'équilibre sont gagnés ou dépensés, ainsi que les alertes sur les plantes et animaux en difficulté.", "Blendet die kleinen Hinweise aus, die beim Verdienen oder Ausgeben von Gleichgewichtspunkten über dem Wald aufsteigen, und die Warnungen zu Pflanzen und Tieren in Not.", "Скрывает всплывающие над лесом пометки о полученных и потраченных очках баланса и предупреждения о растениях и животных в беде.", "Oculta las pequeñas notas que suben sobre el bosque al ganar o gastar puntos de equilibrio, y los avisos sobre plantas y animales en apuros.", "Oculta as pequenas notas que sobem sobre a floresta quando se ganham ou gastam pontos de equilíbrio, e os avisos sobre plantas e animais em apuros."]),
    ("enable_tutorial", "Settings: switches the tutorial hints back on",
     ["Turn hints on", "开启提示", "Slå på tips", "ヒントをオンにする", "Activer les conseils", "Hinweise einschalten", "Включить подсказки", "Activar consejos", "Ativar dicas"]),
    ("disable_tutorial", "Settings: switches the tutorial hints off",
     ["Turn hints off", "关闭提示", "Slå av tips", "ヒントをオフにする", "Désactiver les conseils", "Hinweise ausschalten", "Отключить подсказки", "Desactivar consejos", "Desativar dicas"]),
    ("close", "Button: closes a window",
     ["Close", "关闭", "Stäng", "閉じる", "Fermer", "Schließen", "Закрыть", "Cerrar", "Fechar"]),

    # The crash report, the credits and the licences.
    ("crash_report", "Title of the window that shows the log of a run that ended in an error",
     ["Something went wrong", "出了点问题", "Något gick fel", "問題が発生しました", "Un problème est survenu", "Etwas ist schiefgelaufen", "Что-то пошло не так", "Algo salió mal", "Algo correu mal"]),
    ("crash_report_info", "Explains the crash report window",
     ["The last time the game ran, it stopped because of an error. Its log is below. If you copy it and send it to us, it helps us find and mend the fault.", "上次运行时，游戏因错误而停止。下面是它的日志。如果你复制并发送给我们，将帮助我们找到并修复问题。", "Förra gången spelet kördes stannade det på grund av ett fel. Loggen finns nedan. Om du kopierar den och skickar den till oss hjälper du oss att hitta och rätta felet.", "前回ゲームはエラーで停止しました。その記録を下に表示しています。コピーして送っていただくと、原因の発見と修正に役立ちます。", "La dernière fois, le jeu s'est arrêté à cause d'une erreur. Son journal figure ci-dessous. Si vous le copiez et nous l'envoyez, cela nous aide à trouver et corriger le défaut.", "Beim letzten Start wurde das Spiel durch einen Fehler beendet. Das Protokoll steht unten. Wenn du es kopierst und uns schickst, hilft uns das, den Fehler zu finden und zu beheben.", "В прошлый раз игра остановилась из-за ошибки. Ниже её журнал. Если скопировать его и отправить нам, это поможет найти и исправить неполадку.", "La última vez, el juego se detuvo por un error. Su registro está abajo. Si lo copias y nos lo envías, nos ayudas a encontrar y corregir el fallo.", "Da última vez, o jogo parou devido a um erro. O registo está abaixo. Se o copiares e nos enviares, ajudas-nos a encontrar e corrigir a falha."]),
    ("copy_to_clipboard", "Crash report: copies the log",
     ["Copy to clipboard", "复制到剪贴板", "Kopiera till urklipp", "クリップボードにコピー", "Copier dans le presse-papiers", "In die Zwischenablage kopieren", "Скопировать в буфер обмена", "Copiar al portapapeles", "Copiar para a área de transferência"]),
    ("credits_details", "The credits; the link shows the list of playtesters",
     ["Wildmere was made by a small team that loves forests. Thanks to every [playtester](E:None) who walked these woods before you.", "《Wildmere》由一支热爱森林的小团队制作。感谢每一位在你之前走过这片林地的[测试玩家](E:None)。", "Wildmere gjordes av ett litet team som älskar skog. Tack till varje [testspelare](E:None) som vandrat i de här skogarna före dig.", "Wildmere は森を愛する小さなチームが作りました。あなたより先にこの森を歩いてくれたすべての[テストプレイヤー](E:None)に感謝します。", "Wildmere a été créé par une petite équipe qui aime les forêts. Merci à chaque [testeur](E:None) qui a parcouru ces bois avant vous.", "Wildmere wurde von einem kleinen Team gemacht, das Wälder liebt. Danke an alle [Testspieler](E:None), die diese Wälder vor dir durchstreift haben.", "Wildmere создала небольшая команда, которая любит леса. Спасибо каждому [тестировщику](E:None), который бродил по этим лесам до вас.", "Wildmere lo hizo un pequeño equipo que ama los bosques. Gracias a cada [probador](E:None) que recorrió estos bosques antes que tú.", "Wildmere foi feito por uma pequena equipa que adora florestas. Obrigado a cada [testador](E:None) que percorreu estes bosques antes de ti."]),
    ("open_source_licenses", "Credits button and title of the window of the libraries' licences",
     ["Open source licences", "开源许可", "Licenser för öppen källkod", "オープンソースライセンス", "Licences libres", "Open-Source-Lizenzen", "Лицензии открытого ПО", "Licencias de código abierto", "Licenças de código aberto"]),
    ("campaign_complete_info", "Shown once when every campaign level is completed",
     ["You have completed every level of the campaign! The forests you tended are thriving. Keep spending your evolution points, or grow a forest of your own in free play.", "你完成了战役的所有关卡！你照料的森林生机勃勃。继续使用进化点数，或在自由模式中培育属于自己的森林吧。", "Du har klarat kampanjens alla nivåer! Skogarna du vårdat frodas. Fortsätt använda dina evolutionspoäng, eller odla en egen skog i fritt spel.", "キャンペーンのすべてのレベルをクリアしました！ あなたが育てた森は生き生きとしています。 進化ポイントを使い続けるか、フリープレイで自分だけの森を育てましょう。", "Vous avez terminé tous les niveaux de la campagne ! Les forêts dont vous avez pris soin prospèrent. Continuez à dépenser vos points d'évolution, ou faites pousser votre propre forêt en partie libre.", "Du hast alle Level der Kampagne geschafft! Die Wälder, die du gepflegt hast, gedeihen. Setze weiter deine Evolutionspunkte ein oder lass im freien Spiel deinen eigenen Wald wachsen.", "Вы прошли все уровни кампании! Леса, о которых вы заботились, процветают. Тратьте очки эволюции дальше или вырастите свой лес в свободной игре.", "¡Has completado todos los niveles de la campaña! Los bosques que cuidaste prosperan. Sigue gastando tus puntos de evolución o cultiva tu propio bosque en juego libre.", "Completaste todos os níveis da campanha! As florestas de que cuidaste prosperam. Continua a gastar os teus pontos de evolução ou cultiva a tua própria floresta no jogo livre."]),

    # The evolutions window.
    ("evolutions", "Title of the window of the permanent upgrades",
     ["Evolutions", "进化", "Evolutioner", "進化", "Évolutions", "Evolutionen", "Эволюции", "Evoluciones", "Evoluções"]),
    ("must_complete_level_for_evolution", "Evolution tooltip; %s: the level to complete",
     ["Complete the level %s to unlock this evolution.", "完成关卡 %s 以解锁此进化。", "Klara nivån %s för att låsa upp den här evolutionen.", "レベル「%s」をクリアするとこの進化が解放されます。", "Terminez le niveau %s pour débloquer cette évolution.", "Schließe das Level %s ab, um diese Evolution freizuschalten.", "Пройдите уровень «%s», чтобы открыть эту эволюцию.", "Completa el nivel %s para desbloquear esta evolución.", "Completa o nível %s para desbloquear esta evolução."]),
    ("must_have_evolution_in_row_above", "Evolution tooltip when the evolution above is needed first",
     ["First get the evolution above this one.", "请先获得上方的进化。", "Skaffa först evolutionen ovanför den här.", "先に上の進化を手に入れてください。", "Obtenez d'abord l'évolution située au-dessus.", "Hol dir zuerst die Evolution darüber.", "Сначала получите эволюцию над этой.", "Primero consigue la evolución de arriba.", "Primeiro obtém a evolução acima desta."]),
    ("evolution_MoreStartingPoints", "Evolution tooltip",
     ["Every new forest starts with 500 balance points.", "每片新森林开局拥有 500 平衡点。", "Varje ny skog börjar med 500 balanspoäng.", "新しい森はどれも 500 バランスポイントで始まります。", "Chaque nouvelle forêt commence avec 500 points d'équilibre.", "Jeder neue Wald beginnt mit 500 Gleichgewichtspunkten.", "Каждый новый лес начинается с 500 очками баланса.", "Cada bosque nuevo empieza con 500 puntos de equilibrio.", "Cada nova floresta começa com 500 pontos de equilíbrio."]),
    ("evolution_MoreStartingPointsLevel2", "Evolution tooltip",
     ["Every new forest starts with 2000 balance points.", "每片新森林开局拥有 2000 平衡点。", "Varje ny skog börjar med 2000 balanspoäng.", "新しい森はどれも 2000 バランスポイントで始まります。", "Chaque nouvelle forêt commence avec 2000 points d'équilibre.", "Jeder neue Wald beginnt mit 2000 Gleichgewichtspunkten.", "Каждый новый лес начинается с 2000 очками баланса.", "Cada bosque nuevo empieza con 2000 puntos de equilibrio.", "Cada nova floresta começa com 2000 pontos de equilíbrio."]),
    ("evolution_MoreBPPerClick", "Evolution tooltip",
     ["Droppings, seeds, nests and eggs give twice the points when clicked.", "点击粪便、种子、巢和蛋获得双倍点数。", "Spillning, frön, bon och ägg ger dubbla poäng när du klickar på dem.", "フン・種・巣・卵をクリックすると 2 倍のポイントが得られます。", "Crottes, graines, nids et œufs rapportent deux fois plus de points au clic.", "Losung, Samen, Nester und Eier bringen beim Anklicken doppelte Punkte.", "Помёт, семена, гнёзда и яйца дают вдвое больше очков при щелчке.", "Excrementos, semillas, nidos y huevos dan el doble de puntos al hacer clic.", "Excrementos, sementes, ninhos e ovos dão o dobro dos pontos ao clicar."]),
    ("evolution_MoreBPPerClickLevel2", "Evolution tooltip",
     ["Droppings, seeds, nests and eggs give four times the points when clicked.", "点击粪便、种子、巢和蛋获得四倍点数。", "Spillning, frön, bon och ägg ger fyrdubbla poäng när du klickar på dem.", "フン・種・巣・卵をクリックすると 4 倍のポイントが得られます。", "Crottes, graines, nids et œufs rapportent quatre fois plus de points au clic.", "Losung, Samen, Nester und Eier bringen beim Anklicken vierfache Punkte.", "Помёт, семена, гнёзда и яйца дают вчетверо больше очков при щелчке.", "Excrementos, semillas, nidos y huevos dan cuatro veces más puntos al hacer clic.", "Excrementos, sementes, ninhos e ovos dão quatro vezes mais pontos ao clicar."]),
    ("evolution_AutoClicker", "Evolution tooltip",
     ["Holding the mouse button down clicks again four times a second.", "按住鼠标键时每秒自动点击四次。", "Håll ned musknappen så klickar den fyra gånger i sekunden.", "マウスボタンを押し続けると 1 秒に 4 回クリックします。", "Maintenir le bouton de la souris enfoncé clique quatre fois par seconde.", "Gedrückte Maustaste klickt viermal pro Sekunde.", "Удержание кнопки мыши щёлкает четыре раза в секунду.", "Mantener pulsado el ratón hace clic cuatro veces por segundo.", "Manter o botão do rato premido clica quatro vezes por segundo."]),
    ("evolution_AutoClickerLevel2", "Evolution tooltip",
     ["Holding the mouse button down clicks again eight times a second.", "按住鼠标键时每秒自动点击八次。", "Håll ned musknappen så klickar den åtta gånger i sekunden.", "マウスボタンを押し続けると 1 秒に 8 回クリックします。", "Maintenir le bouton de la souris enfoncé clique huit fois par seconde.", "Gedrückte Maustaste klickt achtmal pro Sekunde.", "Удержание кнопки мыши щёлкает восемь раз в секунду.", "Mantener pulsado el ratón hace clic ocho veces por segundo.", "Manter o botão do rato premido clica oito vezes por segundo."]),
    ("evolution_CheaperExpandForest", "Evolution tooltip",
     ["Expanding the forest costs half as much.", "扩展森林的费用减半。", "Att utvidga skogen kostar hälften.", "森の拡張費用が半分になります。", "Agrandir la forêt coûte moitié moins.", "Den Wald zu erweitern kostet nur die Hälfte.", "Расширение леса стоит вдвое дешевле.", "Ampliar el bosque cuesta la mitad.", "Expandir a floresta custa metade."]),
    ("evolution_CheaperExpandForestLevel2", "Evolution tooltip",
     ["Expanding the forest costs a quarter.", "扩展森林的费用降为四分之一。", "Att utvidga skogen kostar en fjärdedel.", "森の拡張費用が 4 分の 1 になります。", "Agrandir la forêt coûte quatre fois moins.", "Den Wald zu erweitern kostet nur ein Viertel.", "Расширение леса стоит вчетверо дешевле.", "Ampliar el bosque cuesta una cuarta parte.", "Expandir a floresta custa um quarto."]),
    ("evolution_MorePoop", "Evolution tooltip",
     ["Animals leave more droppings.", "动物留下更多粪便。", "Djuren lämnar mer spillning.", "動物がより多くフンをします。", "Les animaux laissent plus de crottes.", "Tiere hinterlassen mehr Losung.", "Животные оставляют больше помёта.", "Los animales dejan más excrementos.", "Os animais deixam mais excrementos."]),
    ("evolution_MorePoopLevel2", "Evolution tooltip",
     ["Animals leave even more droppings.", "动物留下更多更多的粪便。", "Djuren lämnar ännu mer spillning.", "動物がさらに多くフンをします。", "Les animaux laissent encore plus de crottes.", "Tiere hinterlassen noch mehr Losung.", "Животные оставляют ещё больше помёта.", "Los animales dejan aún más excrementos.", "Os animais deixam ainda mais excrementos."]),
    ("evolution_Eraser", "Evolution tooltip",
     ["Adds the eraser to your tools: remove any plant or animal you placed.", "将橡皮擦加入工具：移除你放置的任何动植物。", "Lägger till suddet bland verktygen: ta bort växter och djur du placerat.", "道具に消しゴムが加わります。置いた動植物を取り除けます。", "Ajoute la gomme à vos outils : retirez une plante ou un animal placé.", "Fügt den Radierer zu deinen Werkzeugen hinzu: Entferne gesetzte Pflanzen und Tiere.", "Добавляет ластик к инструментам: убирайте размещённые растения и животных.", "Añade la goma a tus herramientas: quita cualquier planta o animal que colocaste.", "Junta a borracha às ferramentas: remove qualquer planta ou animal que colocaste."]),
    ("evolution_CreateBranch", "Evolution tooltip",
     ["Adds a tool that grows a new branch on a tree.", "加入一个能让树长出新枝的工具。", "Lägger till ett verktyg som får en ny gren att växa på ett träd.", "木に新しい枝を生やす道具が加わります。", "Ajoute un outil qui fait pousser une nouvelle branche sur un arbre.", "Fügt ein Werkzeug hinzu, das einem Baum einen neuen Ast wachsen lässt.", "Добавляет инструмент, выращивающий новую ветку на дереве.", "Añade una herramienta que hace crecer una rama nueva en un árbol.", "Junta uma ferramenta que faz crescer um ramo novo numa árvore."]),
    ("evolution_CutBranch", "Evolution tooltip",
     ["Adds a tool that cuts a branch off a tree.", "加入一个能剪掉树枝的工具。", "Lägger till ett verktyg som kapar en gren från ett träd.", "木の枝を切る道具が加わります。", "Ajoute un outil qui coupe une branche d'un arbre.", "Fügt ein Werkzeug hinzu, das einen Ast vom Baum schneidet.", "Добавляет инструмент, срезающий ветку с дерева.", "Añade una herramienta que corta una rama de un árbol.", "Junta uma ferramenta que corta um ramo de uma árvore."]),
    ("evolution_MorePointsFromNectar", "Evolution tooltip",
     ["Bees earn more points from nectar.", "蜜蜂从花蜜中获得更多点数。", "Bin tjänar mer poäng på nektar.", "ハチが蜜からより多くのポイントを得ます。", "Les abeilles gagnent plus de points grâce au nectar.", "Bienen verdienen mehr Punkte mit Nektar.", "Пчёлы получают больше очков за нектар.", "Las abejas ganan más puntos con el néctar.", "As abelhas ganham mais pontos com o néctar."]),
    ("evolution_MoreBeesAndAntsPerClick", "Evolution tooltip",
     ["A click on a bee hive or an ant hill releases more bees or ants.", "点击蜂巢或蚁丘会放出更多蜜蜂或蚂蚁。", "Ett klick på en bikupa eller myrstack släpper ut fler bin eller myror.", "巣箱やアリ塚をクリックすると、より多くのハチやアリが出てきます。", "Un clic sur une ruche ou une fourmilière libère plus d'abeilles ou de fourmis.", "Ein Klick auf einen Bienenstock oder Ameisenhaufen lässt mehr Bienen oder Ameisen frei.", "Щелчок по улью или муравейнику выпускает больше пчёл или муравьёв.", "Un clic en una colmena o un hormiguero libera más abejas u hormigas.", "Um clique numa colmeia ou formigueiro liberta mais abelhas ou formigas."]),
    ("evolution_CheaperReproduction", "Evolution tooltip",
     ["Reproduction costs half as much.", "繁殖费用减半。", "Förökning kostar hälften.", "繁殖の費用が半分になります。", "La reproduction coûte moitié moins.", "Vermehrung kostet nur die Hälfte.", "Размножение стоит вдвое дешевле.", "La reproducción cuesta la mitad.", "A reprodução custa metade."]),
    ("evolution_CheaperReproductionLevel2", "Evolution tooltip",
     ["Reproduction costs a quarter.", "繁殖费用降为四分之一。", "Förökning kostar en fjärdedel.", "繁殖の費用が 4 分の 1 になります。", "La reproduction coûte quatre fois moins.", "Vermehrung kostet nur ein Viertel.", "Размножение стоит вчетверо дешевле.", "La reproducción cuesta una cuarta parte.", "A reprodução custa um quarto."]),
    ("evolution_CheaperAutoBehaviors", "Evolution tooltip",
     ["Automatic activities cost half as much.", "自动活动费用减半。", "Automatiska aktiviteter kostar hälften.", "自動行動の費用が半分になります。", "Les activités automatiques coûtent moitié moins.", "Automatische Aktivitäten kosten nur die Hälfte.", "Автоматические действия стоят вдвое дешевле.", "Las actividades automáticas cuestan la mitad.", "As atividades automáticas custam metade."]),
    ("evolution_CheaperAutoBehaviorsLevel2", "Evolution tooltip",
     ["Automatic activities cost a quarter.", "自动活动费用降为四分之一。", "Automatiska aktiviteter kostar en fjärdedel.", "自動行動の費用が 4 分の 1 になります。", "Les activités automatiques coûtent quatre fois moins.", "Automatische Aktivitäten kosten nur ein Viertel.", "Автоматические действия стоят вчетверо дешевле.", "Las actividades automáticas cuestan una cuarta parte.", "As atividades automáticas custam um quarto."]),
    ("evolution_MorePointsFromHunting", "Evolution tooltip",
     ["Predators earn more points from hunting.", "捕食者从狩猎中获得更多点数。", "Rovdjur tjänar mer poäng på jakt.", "捕食者が狩りでより多くのポイントを得ます。", "Les prédateurs gagnent plus de points à la chasse.", "Raubtiere verdienen mehr Punkte bei der Jagd.", "Хищники получают больше очков за охоту.", "Los depredadores ganan más puntos cazando.", "Os predadores ganham mais pontos a caçar."]),
    ("evolution_MorePointsFromEggs", "Evolution tooltip",
     ["Nests and eggs give more points.", "巢和蛋提供更多点数。", "Bon och ägg ger mer poäng.", "巣と卵がより多くのポイントをくれます。", "Les nids et les œufs rapportent plus de points.", "Nester und Eier bringen mehr Punkte.", "Гнёзда и яйца дают больше очков.", "Los nidos y los huevos dan más puntos.", "Ninhos e ovos dão mais pontos."]),
    ("evolution_CheaperPlants", "Evolution tooltip",
     ["Plants cost half as much.", "植物价格减半。", "Växter kostar hälften.", "植物の値段が半分になります。", "Les plantes coûtent moitié moins.", "Pflanzen kosten nur die Hälfte.", "Растения стоят вдвое дешевле.", "Las plantas cuestan la mitad.", "As plantas custam metade."]),
    ("evolution_CheaperAnimals", "Evolution tooltip",
     ["Animals cost half as much.", "动物价格减半。", "Djur kostar hälften.", "動物の値段が半分になります。", "Les animaux coûtent moitié moins.", "Tiere kosten nur die Hälfte.", "Животные стоят вдвое дешевле.", "Los animales cuestan la mitad.", "Os animais custam metade."]),

    # The statistics window.
    ("sort_by", "Statistics: the statistic that orders the columns",
     ["Sort by", "排序", "Sortera efter", "並べ替え", "Trier par", "Sortieren nach", "Сортировка", "Ordenar por", "Ordenar por"]),
    ("category", "Statistics: the kind of species shown",
     ["Category", "类别", "Kategori", "カテゴリー", "Catégorie", "Kategorie", "Категория", "Categoría", "Categoria"]),
    ("all", "Statistics: every category",
     ["All", "全部", "Alla", "すべて", "Tous", "Alle", "Все", "Todos", "Todos"]),
    ("BPProfit_Total", "Statistics: balance points gained minus spent",
     ["Profit", "利润", "Vinst", "利益", "Bénéfice", "Gewinn", "Прибыль", "Beneficio", "Lucro"]),
    ("BPProfit_Total_negative", "Statistics: more balance points spent than gained",
     ["Loss", "亏损", "Förlust", "損失", "Perte", "Verlust", "Убыток", "Pérdida", "Prejuízo"]),
    ("BPGained_Total", "Statistics: all balance points gained",
     ["Gained in total", "总获得", "Intjänat totalt", "獲得の合計", "Gagné au total", "Insgesamt verdient", "Всего получено", "Ganado en total", "Ganho no total"]),
    ("BPSpent_Total", "Statistics: all balance points spent",
     ["Spent in total", "总花费", "Spenderat totalt", "消費の合計", "Dépensé au total", "Insgesamt ausgegeben", "Всего потрачено", "Gastado en total", "Gasto no total"]),
    ("NumberOf_Total", "Statistics: all events counted",
     ["Events in total", "事件总数", "Händelser totalt", "出来事の合計", "Événements au total", "Ereignisse insgesamt", "Всего событий", "Eventos en total", "Eventos no total"]),

    # The first-time hints.
    ("balance_point_info", "First hint: the balance points read-out",
     ["These are your balance points. Plants and animals earn them as the forest lives; spend them on new species to make it richer.", "这是你的平衡点。森林中的动植物在生活中赚取它们；用它们购买新物种，让森林更加丰富。", "Det här är dina balanspoäng. Växter och djur tjänar dem medan skogen lever; spendera dem på nya arter för att göra den rikare.", "これがバランスポイントです。森で暮らす動植物が稼いでくれます。新しい種に使って森を豊かにしましょう。", "Voici vos points d'équilibre. Plantes et animaux les gagnent en vivant dans la forêt ; dépensez-les en nouvelles espèces pour l'enrichir.", "Das sind deine Gleichgewichtspunkte. Pflanzen und Tiere verdienen sie, während der Wald lebt; gib sie für neue Arten aus, um ihn reicher zu machen.", "Это ваши очки баланса. Растения и животные зарабатывают их, пока лес живёт; тратьте их на новые виды, чтобы сделать лес богаче.", "Estos son tus puntos de equilibrio. Las plantas y los animales los ganan mientras el bosque vive; gástalos en especies nuevas para enriquecerlo.", "Estes são os teus pontos de equilíbrio. Plantas e animais ganham-nos enquanto a floresta vive; gasta-os em novas espécies para a enriquecer."]),
    ("plants_and_animals_menu_info", "Second hint: the plant and animal buttons",
     ["Open the plants or the animals here to choose a species for your forest.", "在这里打开植物或动物，为你的森林挑选物种。", "Öppna växterna eller djuren här för att välja en art till din skog.", "ここで植物か動物を開いて、森に加える種を選びましょう。", "Ouvrez ici les plantes ou les animaux pour choisir une espèce pour votre forêt.", "Öffne hier die Pflanzen oder Tiere, um eine Art für deinen Wald zu wählen.", "Откройте здесь растения или животных, чтобы выбрать вид для леса.", "Abre aquí las plantas o los animales para elegir una especie para tu bosque.", "Abre aqui as plantas ou os animais para escolher uma espécie para a tua floresta."]),
    ("tools_menu_info", "Third hint: the tools button",
     ["Your tools are here: they change the forest rather than adding to it.", "你的工具在这里：它们改变森林，而不是往里添加东西。", "Här finns dina verktyg: de förändrar skogen i stället för att lägga till något.", "道具はここです。森に何かを加えるのではなく、森を変えます。", "Vos outils sont ici : ils transforment la forêt au lieu d'y ajouter quelque chose.", "Hier sind deine Werkzeuge: Sie verändern den Wald, statt etwas hinzuzufügen.", "Здесь ваши инструменты: они меняют лес, а не добавляют в него новое.", "Aquí están tus herramientas: cambian el bosque en lugar de añadirle algo.", "Aqui estão as tuas ferramentas: mudam a floresta em vez de lhe acrescentar algo."]),
    # Plural names of the animal categories, as the statistics' category list shows them.
    ("Bird_plural", "Category: birds", ["Birds", "鸟类", "Fåglar", "鳥類", "Oiseaux", "Vögel", "Птицы", "Aves", "Aves"]),
    ("Mammal_plural", "Category: mammals", ["Mammals", "哺乳动物", "Däggdjur", "哺乳類", "Mammifères", "Säugetiere", "Млекопитающие", "Mamíferos", "Mamíferos"]),
    ("Amphibian_plural", "Category: amphibians", ["Amphibians", "两栖动物", "Groddjur", "両生類", "Amphibiens", "Amphibien", "Земноводные", "Anfibios", "Anfíbios"]),
    ("Rodent_plural", "Category: rodents", ["Rodents", "啮齿动物", "Gnagare", "齧歯類", "Rongeurs", "Nagetiere", "Грызуны", "Roedores", "Roedores"]),
    ("Insect_plural", "Category: insects and other small creatures", ["Insects", "昆虫", "Insekter", "昆虫", "Insectes", "Insekten", "Насекомые", "Insectos", "Insetos"]),
    ("Predator_plural", "Category: predators", ["Predators", "捕食者", "Rovdjur", "捕食者", "Prédateurs", "Raubtiere", "Хищники", "Depredadores", "Predadores"]),
    ("Fertilizer_plural", "Category: species that enrich the soil", ["Soil enrichers", "肥土者", "Jordförbättrare", "土を肥やすもの", "Fertilisants", "Bodenverbesserer", "Удобрители", "Fertilizadores", "Fertilizadores"]),
    ("Decomposer_plural", "Category: decomposers", ["Decomposers", "分解者", "Nedbrytare", "分解者", "Décomposeurs", "Zersetzer", "Редуценты", "Descomponedores", "Decompositores"]),
    ("Tool_plural", "Category: tools", ["Tools", "工具", "Verktyg", "道具", "Outils", "Werkzeuge", "Инструменты", "Herramientas", "Ferramentas"]),
    ("Fish_plural", "Category: fish", ["Fish", "鱼类", "Fiskar", "魚類", "Poissons", "Fische", "Рыбы", "Peces", "Peixes"]),
    ("EggEater_plural", "Category: egg eaters", ["Egg eaters", "食蛋动物", "Äggätare", "卵を食べる動物", "Mangeurs d'œufs", "Eierfresser", "Поедатели яиц", "Comedores de huevos", "Comedores de ovos"]),
    ("Mustelid_plural", "Category: the weasel family", ["Mustelids", "鼬科动物", "Mårddjur", "イタチ科", "Mustélidés", "Marder", "Куньи", "Mustélidos", "Mustelídeos"]),
]

# The statistics' section names, combined with each activity into "<Section>_<Activity>" labels.
SECTIONS = [
    ("BPProfit", ["Profit", "利润", "Vinst", "利益", "Bénéfice", "Gewinn", "Прибыль", "Beneficio", "Lucro"]),
    ("BPGained", ["Gained", "获得", "Intjänat", "獲得", "Gagné", "Verdient", "Получено", "Ganado", "Ganho"]),
    ("BPSpent", ["Spent", "花费", "Spenderat", "消費", "Dépensé", "Ausgegeben", "Потрачено", "Gastado", "Gasto"]),
    ("NumberOf", ["Times", "次数", "Antal", "回数", "Nombre", "Anzahl", "Раз", "Veces", "Vezes"]),
]

ACTIVITIES = [
    ("Poop", ["Droppings", "粪便", "Spillning", "フン", "Crottes", "Losung", "Помёт", "Excrementos", "Excrementos"]),
    ("Dig", ["Digging", "挖掘", "Grävande", "穴掘り", "Creusage", "Graben", "Рытьё", "Excavación", "Escavação"]),
    ("BackRub", ["Back rubs", "蹭背", "Ryggkli", "背中こすり", "Grattage du dos", "Rückenreiben", "Почёсывание спины", "Rascado de espalda", "Coçar as costas"]),
    ("TreeCut", ["Trees felled", "伐树", "Fällda träd", "木の伐採", "Arbres abattus", "Gefällte Bäume", "Срубленные деревья", "Árboles talados", "Árvores abatidas"]),
    ("EatEgg", ["Eggs eaten", "吃蛋", "Uppätna ägg", "卵を食べる", "Œufs mangés", "Gefressene Eier", "Съеденные яйца", "Huevos comidos", "Ovos comidos"]),
    ("TakeSeed", ["Seeds taken", "取种子", "Tagna frön", "種を取る", "Graines prises", "Genommene Samen", "Взятые семена", "Semillas tomadas", "Sementes recolhidas"]),
    ("ReleaseSeed", ["Seeds released", "释放种子", "Släppta frön", "種を放つ", "Graines libérées", "Freigesetzte Samen", "Выпущенные семена", "Semillas liberadas", "Sementes libertadas"]),
    ("PlantSeed", ["Seeds planted", "播种", "Sådda frön", "種まき", "Graines semées", "Gesäte Samen", "Посаженные семена", "Semillas plantadas", "Sementes plantadas"]),
    ("Purchase", ["Purchases", "购买", "Köp", "購入", "Achats", "Käufe", "Покупки", "Compras", "Compras"]),
    ("AutoReproduce", ["Automatic reproduction", "自动繁殖", "Automatisk förökning", "自動繁殖", "Reproduction automatique", "Automatische Vermehrung", "Автоматическое размножение", "Reproducción automática", "Reprodução automática"]),
    ("AutoActivity", ["Automatic activities", "自动活动", "Automatiska aktiviteter", "自動行動", "Activités automatiques", "Automatische Aktivitäten", "Автоматические действия", "Actividades automáticas", "Atividades automáticas"]),
    ("LeafNeedle", ["Leaves and needles", "树叶和针叶", "Löv och barr", "葉と針葉", "Feuilles et aiguilles", "Blätter und Nadeln", "Листья и хвоя", "Hojas y agujas", "Folhas e agulhas"]),
    ("RemoveStone", ["Stones removed", "移除石头", "Borttagna stenar", "石の除去", "Pierres enlevées", "Entfernte Steine", "Убранные камни", "Piedras retiradas", "Pedras removidas"]),
    ("EatRoot", ["Roots eaten", "吃根", "Uppätna rötter", "根を食べる", "Racines mangées", "Gefressene Wurzeln", "Съеденные корни", "Raíces comidas", "Raízes comidas"]),
    ("EatNectar", ["Nectar", "花蜜", "Nektar", "蜜", "Nectar", "Nektar", "Нектар", "Néctar", "Néctar"]),
    ("DecomposeWood", ["Wood decomposed", "分解木材", "Nedbrutet trä", "木の分解", "Bois décomposé", "Zersetztes Holz", "Разложенная древесина", "Madera descompuesta", "Madeira decomposta"]),
    ("CreateNest", ["Nests built", "筑巢", "Byggda bon", "巣作り", "Nids construits", "Gebaute Nester", "Построенные гнёзда", "Nidos construidos", "Ninhos construídos"]),
    ("SpawnChicks", ["Chicks hatched", "孵出雏鸟", "Kläckta ungar", "ひなの誕生", "Oisillons éclos", "Geschlüpfte Küken", "Вылупившиеся птенцы", "Polluelos nacidos", "Crias nascidas"]),
    ("BlockAttack", ["Attacks blocked", "挡住攻击", "Avvärjda angrepp", "攻撃の防御", "Attaques bloquées", "Abgewehrte Angriffe", "Отражённые атаки", "Ataques bloqueados", "Ataques bloqueados"]),
    ("LoseTail", ["Tails shed", "断尾", "Tappade svansar", "尻尾切り", "Queues perdues", "Abgeworfene Schwänze", "Сброшенные хвосты", "Colas perdidas", "Caudas perdidas"]),
    ("Eat", ["Eating", "进食", "Ätande", "食事", "Repas", "Fressen", "Питание", "Alimentación", "Alimentação"]),
    ("CurlUp", ["Curling up", "蜷缩", "Ihoprullning", "丸くなる", "Mises en boule", "Einrollen", "Сворачивание в клубок", "Enroscarse", "Enrolar-se"]),
    ("LayEggInPoop", ["Eggs laid in droppings", "在粪便中产卵", "Ägg i spillning", "フンへの産卵", "Œufs pondus dans les crottes", "Eier in Losung", "Яйца в помёте", "Huevos en excrementos", "Ovos em excrementos"]),
    ("SuckBlood", ["Blood sucked", "吸血", "Sugit blod", "吸血", "Sang sucé", "Blutsaugen", "Сосание крови", "Sangre chupada", "Sangue sugado"]),
    ("EatAnt", ["Ants eaten", "吃蚂蚁", "Uppätna myror", "アリを食べる", "Fourmis mangées", "Gefressene Ameisen", "Съеденные муравьи", "Hormigas comidas", "Formigas comidas"]),
    ("LayEgg", ["Eggs laid", "产卵", "Lagda ägg", "産卵", "Œufs pondus", "Gelegte Eier", "Отложенные яйца", "Huevos puestos", "Ovos postos"]),
    ("CreateHole", ["Holes made", "打洞", "Gjorda hål", "穴あけ", "Trous creusés", "Gemachte Löcher", "Сделанные дупла", "Agujeros hechos", "Buracos feitos"]),
    ("Peck", ["Pecking", "啄食", "Hackande", "ついばみ", "Coups de bec", "Picken", "Клевание", "Picoteo", "Bicadas"]),
    ("Capture", ["Captures", "捕获", "Fångster", "捕獲", "Captures", "Fänge", "Поимки", "Capturas", "Capturas"]),
    ("Captured", ["Captured", "被捕获", "Fångade", "捕獲された", "Capturés", "Gefangen", "Пойманы", "Capturados", "Capturados"]),
    ("Hunt", ["Hunting", "狩猎", "Jakt", "狩り", "Chasse", "Jagd", "Охота", "Caza", "Caça"]),
    ("Hunted", ["Hunted", "被猎杀", "Jagade", "狩られた", "Chassés", "Gejagt", "Стали добычей", "Cazados", "Caçados"]),
    ("SpawnWorker", ["Workers hatched", "孵出工蜂", "Kläckta arbetare", "働き手の誕生", "Ouvrières écloses", "Geschlüpfte Arbeiterinnen", "Вылупившиеся рабочие", "Obreras nacidas", "Obreiras nascidas"]),
    ("Use", ["Uses", "使用", "Användningar", "使用", "Utilisations", "Einsätze", "Использования", "Usos", "Utilizações"]),
    ("TallestTree", ["Tallest tree", "最高的树", "Högsta trädet", "一番高い木", "Plus grand arbre", "Höchster Baum", "Самое высокое дерево", "Árbol más alto", "Árvore mais alta"]),
    ("ConnectedTree", ["Connected trees", "相连的树", "Sammankopplade träd", "つながった木", "Arbres reliés", "Verbundene Bäume", "Связанные деревья", "Árboles conectados", "Árvores ligadas"]),
    ("SproutsFromSingleSeed", ["Sprouts from one seed", "单颗种子的幼苗", "Skott från ett frö", "一粒の種からの芽", "Pousses d'une graine", "Sprosse aus einem Samen", "Ростки из одного семени", "Brotes de una semilla", "Rebentos de uma semente"]),
    ("BuildLodge", ["Lodges built", "筑巢穴", "Byggda hyddor", "巣の建設", "Huttes construites", "Gebaute Burgen", "Построенные хатки", "Madrigueras construidas", "Tocas construídas"]),
]

# Chinese and Japanese join with a full-width colon.
COLONS = [": ", "：", ": ", "：", " : ", ": ", ": ", ": ", ": "]


# Rows whose amount is no count of times: the tallest tree's height, in metres.
MEASURES = {
    ("NumberOf", "TallestTree"): ["Tallest tree, in metres", "最高的树（米）", "Högsta trädet, i meter", "一番高い木（メートル）", "Plus grand arbre, en mètres", "Höchster Baum, in Metern", "Самое высокое дерево, в метрах", "Árbol más alto, en metros", "Árvore mais alta, em metros"],
}


def statistics_rows():
    rows = []
    for section, section_names in SECTIONS:
        for activity, activity_names in ACTIVITIES:
            texts = MEASURES.get((section, activity)) or \
                [s + c + a for s, c, a in zip(section_names, COLONS, activity_names)]
            rows.append((section + "_" + activity, "Statistics row: a section and an activity", texts))
    return rows


if __name__ == "__main__":
    upsert_into_table(ROWS + statistics_rows())
