# Writes OUTPUT, the definition of EmbeddedFiles(), from the FILES below FOLDER.

foreach(path ${FILES})
    file(RELATIVE_PATH name ${FOLDER} ${path})
    file(SIZE ${path} size)
    file(READ ${path} digits HEX)
    string(REGEX REPLACE "(..)" "\\\\x\\1" bytes "${digits}")
    string(APPEND rows "        {\"${name}\", {\"${bytes}\", ${size}}},\n")
endforeach()

file(WRITE ${OUTPUT} "#include \"sample/sample.h\"

std::vector<EmbeddedFile> EmbeddedFiles()
{
    return {
${rows}    };
}
")
