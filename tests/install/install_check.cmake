# Builds the .deb, installs it into a scratch root, checks it with lintian, desktop-file-validate
# and appstreamcli, runs the installed binary headless from there under a home of its own, and
# checks the package's declared dependencies against the libraries the binary links. Run by
# ctest (label `install`) with BUILD_DIR, SOURCE_DIR, WORK_DIR and VERSION set.
cmake_minimum_required(VERSION 3.25)


function(run out)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "install check: `${ARGN}` failed (${rc}):\n${stdout}\n${stderr}")
  endif()
  set(${out} "${stdout}${stderr}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(root ${WORK_DIR}/root)
set(home ${WORK_DIR}/home)
file(MAKE_DIRECTORY ${home})

# 1. The package, unpacked into a scratch root as dpkg would install it.
run(ignored cpack --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}/package)
file(GLOB debs ${WORK_DIR}/package/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "install check: cpack made ${count} .deb files")
endif()
run(ignored dpkg-deb -x ${debs} ${root})
foreach(f games/loopstage share/loopstage/content/manifest.json share/applications/loopstage.desktop
          share/metainfo/io.loopstage.Loopstage.metainfo.xml share/man/man6/loopstage.6.gz
          share/doc/loopstage/copyright share/doc/loopstage/changelog.gz
          share/icons/hicolor/16x16/apps/loopstage.png share/icons/hicolor/48x48/apps/loopstage.png
          share/icons/hicolor/256x256/apps/loopstage.png)
  if(NOT EXISTS "${root}/usr/${f}")
    message(FATAL_ERROR "install check: the package does not install /usr/${f}")
  endif()
endforeach()

# 2. What Debian's tools say of it: no error and no warning.
# lintian's scratch files go to the work folder, not /tmp.
file(MAKE_DIRECTORY ${WORK_DIR}/tmp)
run(lintian env TMPDIR=${WORK_DIR}/tmp lintian --tag-display-limit 0 --fail-on error,warning
    ${debs})
string(REGEX MATCHALL "(^|\n)[EW]: [^\n]*" complaints "${lintian}")
if(complaints)
  message(FATAL_ERROR "install check: lintian:\n${lintian}")
endif()
run(ignored desktop-file-validate ${root}/usr/share/applications/loopstage.desktop)
run(ignored appstreamcli validate --no-net ${root}/usr/share/metainfo/io.loopstage.Loopstage.metainfo.xml)

# 3. No installed file names the build or the source tree.
foreach(tree ${BUILD_DIR} ${SOURCE_DIR})
  file(REAL_PATH ${tree} tree)
  execute_process(COMMAND grep -rlF ${tree} ${root} OUTPUT_VARIABLE named)
  if(named)
    message(FATAL_ERROR "install check: installed files name ${tree}:\n${named}")
  endif()
endforeach()

# 4. The installed binary, run from the root with the build tree out of reach and a home of its
# own.
set(game env HOME=${home} --unset=XDG_DATA_HOME --unset=XDG_CACHE_HOME --unset=XDG_STATE_HOME
    --unset=XDG_CONFIG_HOME --unset=XDG_MUSIC_DIR --unset=XDG_PICTURES_DIR
    --unset=LOOPSTAGE_DATA_DIR --unset=LOOPSTAGE_CONTENT_DIR ${root}/usr/games/loopstage)
run(version ${game} --version)
if(NOT version MATCHES "loopstage ${VERSION}")
  message(FATAL_ERROR "install check: --version says '${version}'")
endif()
run(help ${game} --help)
foreach(shown --headless "--frames N:POSITIVE=600" "--data-dir DIR" "--record FILE"
        "--log-level LEVEL" "--output OUTPUT=demo-output" --version "Folders:"
        "${home}/.local/share/loopstage" "${home}/.local/state/loopstage")
  string(FIND "${help}" "${shown}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "install check: --help does not show ${shown}:\n${help}")
  endif()
endforeach()
run(log ${game} --headless --frames 120 --record ${WORK_DIR}/take.wav)
file(REAL_PATH ${root}/usr/share/loopstage/content content)
string(FIND "${log}" "[loopstage] content ${content}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "install check: the installed binary did not find its content:\n${log}")
endif()
foreach(f home/.local/state/loopstage/loopstage.log home/.local/share/loopstage/prefs.json
          take.wav take.ogg)
  if(NOT EXISTS ${WORK_DIR}/${f})
    message(FATAL_ERROR "install check: the headless run left no ${f}:\n${log}")
  endif()
endforeach()
set(prefix ${root}/usr)

# Every Debian package that ships a library the binary links (its NEEDED entries) must be a
# declared dependency.
run(depends dpkg-deb -f ${debs} Depends)
string(STRIP "${depends}" depends)
string(REGEX REPLACE " *\\([^)]*\\)" "" declared "${depends}")
string(REGEX REPLACE " *[,|] *" ";" declared "${declared}")
run(dynamic readelf -d ${prefix}/games/loopstage)
run(ldd ldd ${prefix}/games/loopstage)
string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${dynamic}")
set(expected "")
foreach(entry ${needed})
  string(REGEX REPLACE "Shared library: \\[(.*)\\]" "\\1" soname "${entry}")
  # The dynamic loader has no "=>" in ldd's listing; libc6 ships it with libc.
  if(soname MATCHES "^ld-linux")
    continue()
  endif()
  string(FIND "${ldd}" "${soname} => " at)
  if(at EQUAL -1)
    message(FATAL_ERROR "install check: ldd does not resolve ${soname}")
  endif()
  string(SUBSTRING "${ldd}" ${at} -1 rest)
  string(REGEX MATCH "=> [^ ]+" lib "${rest}")
  string(REPLACE "=> " "" lib "${lib}")
  file(REAL_PATH ${lib} real)
  set(owner "")
  foreach(candidate ${real} ${lib})
    string(REGEX REPLACE "^/usr/lib" "/lib" short "${candidate}")
    foreach(path ${candidate} ${short})
      if(NOT owner)
        execute_process(COMMAND dpkg -S ${path} RESULT_VARIABLE rc OUTPUT_VARIABLE found ERROR_QUIET)
        if(rc EQUAL 0)
          string(REGEX REPLACE ":.*" "" owner "${found}")
        endif()
      endif()
    endforeach()
  endforeach()
  if(NOT owner)
    message(FATAL_ERROR "install check: no Debian package ships ${real}")
  endif()
  list(APPEND expected ${owner})
endforeach()
list(REMOVE_DUPLICATES expected)
list(LENGTH expected expectedCount)
if(expectedCount LESS 5)
  message(FATAL_ERROR "install check: only ${expectedCount} packages for:\n${dynamic}")
endif()
# The font the labels are drawn with is opened by path, so no library names it.
if(NOT "fonts-dejavu-core" IN_LIST declared)
  message(FATAL_ERROR "install check: Depends lacks the labels' font: ${depends}")
endif()
# A library package may be depended on by a name it provides (libspdlog1.10 as
# libspdlog1.10-fmt9).
foreach(package ${expected})
  execute_process(COMMAND dpkg-query -W -f=\${Provides} ${package} OUTPUT_VARIABLE provides
                  ERROR_QUIET)
  string(REGEX REPLACE " *\\([^)]*\\)" "" provides "${provides}")
  string(REGEX REPLACE " *, *" ";" provides "${provides}")
  set(satisfied OFF)
  foreach(name ${package} ${provides})
    if(name IN_LIST declared)
      set(satisfied ON)
    endif()
  endforeach()
  if(NOT satisfied)
    message(FATAL_ERROR "install check: Depends lacks ${package}: ${depends}")
  endif()
endforeach()
message(STATUS "install check: ${debs}\n  links ${expected}\n  Depends: ${depends}")
