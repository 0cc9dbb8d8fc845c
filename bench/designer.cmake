# Report designer benchmarks: opening the payroll sheet to its first paint, and dragging an
# object on a template of 300 objects.
if(TARGET gzui)
  add_executable(bench_designer ${CMAKE_CURRENT_LIST_DIR}/designer_bench.cpp)
  target_include_directories(bench_designer PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(bench_designer PRIVATE gzui gzreport gzcore benchmark::benchmark)
  gz_warnings(bench_designer)
endif()
