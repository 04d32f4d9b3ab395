#!/usr/bin/env python3
"""Upserts the menus' rows into assets/localization.tsv: the main menu, the loading overlay, the in-game
menu with its questions, the save-as dialog and the victory window (see table.py for the form)."""
from table import upsert_into_table

ROWS = [
    # The main menu.
    ("play_campaign", "Main menu button: the campaign's level map",
     ["Campaign", "战役", "Kampanj", "キャンペーン", "Campagne", "Kampagne", "Кампания", "Campaña", "Campanha"]),
    ("freeplay", "Main menu button: the player's own forests",
     ["Free play", "自由模式", "Fritt spel", "フリープレイ", "Partie libre", "Freies Spiel", "Свободная игра", "Juego libre", "Jogo livre"]),
    ("settings", "Button that opens the settings",
     ["Settings", "设置", "Inställningar", "設定", "Paramètres", "Einstellungen", "Настройки", "Ajustes", "Definições"]),
    ("credits", "Main menu button: who made the game",
     ["Credits", "制作人员", "Medverkande", "クレジット", "Crédits", "Mitwirkende", "Авторы", "Créditos", "Créditos"]),
    ("quit", "Main menu button: closes the game",
     ["Quit", "退出", "Avsluta", "終了", "Quitter", "Beenden", "Выход", "Salir", "Sair"]),
    ("menu_item_unavailable", "Tooltip of a menu button whose window is not in this version of the game",
     ["Not available in this version yet.", "此版本尚未提供。", "Finns inte i den här versionen än.", "このバージョンではまだ使えません。", "Pas encore disponible dans cette version.", "In dieser Version noch nicht verfügbar.", "В этой версии пока недоступно.", "Aún no disponible en esta versión.", "Ainda não disponível nesta versão."]),
    ("loading_indicator", "Shown while a level is being loaded",
     ["Loading…", "正在加载…", "Laddar…", "読み込み中…", "Chargement…", "Laden…", "Загрузка…", "Cargando…", "A carregar…"]),
    ("save_unreadable_format", "Told when a level starts afresh because its save could not be read and it had no backup; the first %s: why, one of the save_refusal_ texts; the second %s: the name the damaged file was kept under",
     ["The save of this forest could not be read (%s), so it starts afresh. The damaged file was kept as %s.", "无法读取这片森林的存档（%s），因此将重新开始。损坏的文件已保留为 %s。", "Sparningen av den här skogen kunde inte läsas (%s), så den börjar om. Den skadade filen sparades som %s.", "この森のセーブデータを読み込めなかったため（%s）、最初から始めます。壊れたファイルは %s として残しました。", "La sauvegarde de cette forêt est illisible (%s) : elle recommence à zéro. Le fichier abîmé a été gardé sous le nom %s.", "Der Spielstand dieses Waldes war nicht lesbar (%s), er beginnt neu. Die beschädigte Datei wurde als %s aufbewahrt.", "Сохранение этого леса не читается (%s), поэтому он начнётся заново. Повреждённый файл сохранён как %s.", "No se pudo leer la partida guardada de este bosque (%s), así que empieza de nuevo. El archivo dañado se guardó como %s.", "Não foi possível ler o jogo gravado desta floresta (%s), por isso recomeça. O ficheiro danificado foi guardado como %s."]),

    # The in-game menu.
    ("resume", "In-game menu: back to the game",
     ["Resume", "继续", "Fortsätt", "再開", "Reprendre", "Fortsetzen", "Продолжить", "Reanudar", "Retomar"]),
    ("save", "Button: saves the forest",
     ["Save", "保存", "Spara", "保存", "Sauvegarder", "Speichern", "Сохранить", "Guardar", "Gravar"]),
    ("save_game", "In-game menu: saves the campaign level",
     ["Save game", "保存游戏", "Spara spelet", "ゲームを保存", "Sauvegarder la partie", "Spiel speichern", "Сохранить игру", "Guardar partida", "Gravar jogo"]),
    ("save_as", "In-game menu: saves the forest under another name",
     ["Save as…", "另存为…", "Spara som…", "名前を付けて保存…", "Sauvegarder sous…", "Speichern unter…", "Сохранить как…", "Guardar como…", "Gravar como…"]),
    ("restart_level", "In-game menu: starts the level again from the beginning",
     ["Restart level", "重新开始关卡", "Starta om nivån", "レベルをやり直す", "Recommencer le niveau", "Level neu starten", "Начать уровень заново", "Reiniciar nivel", "Reiniciar nível"]),
    ("statistics_title", "Title of the statistics window, and its button in the in-game menu",
     ["Statistics", "统计", "Statistik", "統計", "Statistiques", "Statistik", "Статистика", "Estadísticas", "Estatísticas"]),
    ("exit_to_menu", "In-game menu: back to the main menu",
     ["Exit to main menu", "返回主菜单", "Till huvudmenyn", "メインメニューへ", "Retour au menu principal", "Zum Hauptmenü", "Выйти в главное меню", "Salir al menú principal", "Sair para o menu principal"]),
    ("restart_level_info", "Asked before a level is restarted",
     ["Start this level again from the beginning? Everything grown here so far will be lost.", "要从头重新开始这一关吗？目前在这里长出的一切都会消失。", "Börja om nivån från början? Allt som har vuxit här hittills går förlorat.", "このレベルを最初からやり直しますか？ ここで育ったものはすべて失われます。", "Recommencer ce niveau depuis le début ? Tout ce qui a poussé ici sera perdu.", "Dieses Level von vorn beginnen? Alles, was hier bisher gewachsen ist, geht verloren.", "Начать уровень с начала? Всё, что здесь выросло, пропадёт.", "¿Empezar este nivel desde el principio? Se perderá todo lo que ha crecido aquí.", "Recomeçar este nível desde o início? Tudo o que cresceu aqui até agora perder-se-á."]),
    ("unsaved_progress_info", "Asked when leaving a forest that changed since it was last saved",
     ["Your forest has grown since it was last saved. Save it before leaving?", "自上次保存以来，你的森林又长大了。离开前要保存吗？", "Din skog har vuxit sedan den senast sparades. Spara innan du går?", "前回の保存から森が育っています。終了する前に保存しますか？", "Votre forêt a grandi depuis la dernière sauvegarde. La sauvegarder avant de partir ?", "Dein Wald ist seit dem letzten Speichern gewachsen. Vor dem Verlassen speichern?", "Лес вырос с момента последнего сохранения. Сохранить перед выходом?", "Tu bosque ha crecido desde la última vez que se guardó. ¿Guardarlo antes de salir?", "A tua floresta cresceu desde a última gravação. Gravá-la antes de sair?"]),
    ("cancel", "Button: closes a question without doing anything",
     ["Cancel", "取消", "Avbryt", "キャンセル", "Annuler", "Abbrechen", "Отмена", "Cancelar", "Cancelar"]),

    # Saving a forest under another name.
    ("new_forest_name", "Heading of the save-as dialog",
     ["Name of the forest", "森林名称", "Skogens namn", "森の名前", "Nom de la forêt", "Name des Waldes", "Название леса", "Nombre del bosque", "Nome da floresta"]),
    ("forest_name_taken_format", "Asked before a forest is saved over another one; %s: the name",
     ["A forest named %s exists already. Replace it?", "已有名为 %s 的森林。要替换它吗？", "Det finns redan en skog som heter %s. Ersätta den?", "%s という森はすでにあります。置き換えますか？", "Une forêt nommée %s existe déjà. La remplacer ?", "Es gibt schon einen Wald namens %s. Ersetzen?", "Лес с названием %s уже есть. Заменить его?", "Ya existe un bosque llamado %s. ¿Reemplazarlo?", "Já existe uma floresta chamada %s. Substituí-la?"]),

    # The victory window.
    ("victory_info", "Shown when a level's goals are all met",
     ["Well done! The forest thrives and every goal of this level is met. You can keep tending it, or return to the map for the next level.", "干得好！森林欣欣向荣，本关的所有目标都已达成。你可以继续照料它，或回到地图挑战下一关。", "Bra gjort! Skogen frodas och nivåns alla mål är uppfyllda. Du kan fortsätta sköta den eller gå tillbaka till kartan för nästa nivå.", "おみごと！ 森は生き生きとし、このレベルの目標はすべて達成されました。 このまま森を育てるか、マップに戻って次のレベルへ進みましょう。", "Bravo ! La forêt prospère et tous les objectifs de ce niveau sont atteints. Vous pouvez continuer à l'entretenir ou revenir à la carte pour le niveau suivant.", "Gut gemacht! Der Wald gedeiht und alle Ziele dieses Levels sind erreicht. Du kannst ihn weiter pflegen oder zur Karte für das nächste Level zurückkehren.", "Отлично! Лес процветает, и все цели уровня выполнены. Можно и дальше ухаживать за ним или вернуться к карте за следующим уровнем.", "¡Bien hecho! El bosque prospera y se han cumplido todos los objetivos de este nivel. Puedes seguir cuidándolo o volver al mapa para el siguiente nivel.", "Muito bem! A floresta prospera e todos os objetivos deste nível foram cumpridos. Podes continuar a cuidar dela ou voltar ao mapa para o nível seguinte."]),
    ("keep_playing", "Victory window: stay in the level",
     ["Keep playing", "继续游戏", "Fortsätt spela", "プレイを続ける", "Continuer à jouer", "Weiterspielen", "Продолжить игру", "Seguir jugando", "Continuar a jogar"]),
    ("show_statistics", "Victory window: opens the statistics",
     ["Show statistics", "查看统计", "Visa statistik", "統計を見る", "Voir les statistiques", "Statistik anzeigen", "Показать статистику", "Ver estadísticas", "Ver estatísticas"]),
    ("save_and_exit", "Victory window: saves and returns to the main menu",
     ["Save and exit", "保存并退出", "Spara och avsluta", "保存して終了", "Sauvegarder et quitter", "Speichern und beenden", "Сохранить и выйти", "Guardar y salir", "Gravar e sair"]),
]

if __name__ == "__main__":
    upsert_into_table(ROWS)
