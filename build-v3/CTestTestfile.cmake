# CMake generated Testfile for 
# Source directory: /work/wt/probe
# Build directory: /work/wt/probe/build-v3
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
subdirs("identity")
subdirs("conversion")
subdirs("clipboard")
subdirs("window")
subdirs("dist")
subdirs("app")
subdirs("tests")
subdirs("bench")
