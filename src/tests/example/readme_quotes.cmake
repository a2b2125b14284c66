# Fails when src/README.md no longer quotes one of FILES word for word (the README shows the example as it is built).
file(READ ${README} readme)
foreach(quoted IN LISTS FILES)
    file(READ ${quoted} text)
    string(FIND "${readme}" "${text}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "src/README.md does not quote ${quoted} as it stands")
    endif()
endforeach()
