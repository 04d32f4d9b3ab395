# The text fonts come from Debian's font packages (scripts/setup installs them). They are linked into
# the build's asset folder under the role names the font loader uses, never copied into the source
# tree. A missing package leaves its role out: the game logs it and starts with the fonts it has.
set(WILDMERE_FONT_ROLES
  "ui_text.ttf=/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"
  "ui_cyrillic.ttf=/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"
  "ui_japanese.ttc=/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
  "ui_chinese.ttc=/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
  "ui_korean.ttc=/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
  "ui_chinese_hand.ttc=/usr/share/fonts/truetype/arphic/ukai.ttc"
  "mono.ttf=/usr/share/fonts/truetype/noto/NotoSansMono-Regular.ttf")

file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/assets/fonts)
foreach(role_and_file IN LISTS WILDMERE_FONT_ROLES)
  string(REPLACE "=" ";" parts "${role_and_file}")
  list(GET parts 0 role)
  list(GET parts 1 source)
  set(target ${CMAKE_BINARY_DIR}/assets/fonts/${role})
  if(EXISTS ${source})
    file(CREATE_LINK ${source} ${target} COPY_ON_ERROR SYMBOLIC)
  else()
    message(WARNING "Font ${source} for the role ${role} is missing; run scripts/setup")
  endif()
endforeach()
