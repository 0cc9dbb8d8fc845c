# The detail slips (工资明细条) of one month of the generated factory: their lines read and grouped,
# and the whole print prepared.
if(TARGET gzprint)
  add_executable(bench_slips ${CMAKE_CURRENT_LIST_DIR}/slips_bench.cpp)
  target_link_libraries(bench_slips PRIVATE gzbenchdata gzprint benchmark::benchmark)
  gz_warnings(bench_slips)
endif()
