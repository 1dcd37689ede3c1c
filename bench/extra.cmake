# The scheduler benchmark runs over the scripted test processors.
if(TARGET bench_scheduler)
  target_link_libraries(bench_scheduler PRIVATE kizo_testsupport)
  target_include_directories(bench_scheduler PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
# The mixer benchmark drives the sound system over the headless audio output.
if(TARGET bench_mixer)
  target_link_libraries(bench_mixer PRIVATE kizo_sound kizo_testsupport)
  target_include_directories(bench_mixer PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
# The YM2151 benchmark plays chipplay's busy script, on the core and through the player.
if(TARGET bench_ym2151)
  target_link_libraries(bench_ym2151 PRIVATE kizo_chipplay kizo_sound)
endif()
# The OPN, AY-3-8910 and YM2610 benchmark plays the FM engine through the
# tests' bare chip and the chips through their chipplay rows.
if(TARGET bench_opn)
  target_link_libraries(bench_opn PRIVATE kizo_sound kizo_testsupport kizo_chipplay)
  target_include_directories(bench_opn PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
# The sound-chip benchmark starts the chips through the sound system.
if(TARGET bench_sound_chips)
  target_link_libraries(bench_sound_chips PRIVATE kizo_sound)
endif()
# The CPS video benchmark draws through the boards' video.
if(TARGET bench_cps_video)
  target_link_libraries(bench_cps_video PRIVATE kizo_video)
  target_include_directories(bench_cps_video PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
# The artwork and PNG benchmark composes through the front end's artwork.
if(TARGET bench_artwork_png)
  target_link_libraries(bench_artwork_png PRIVATE kizo_frontend)
endif()
