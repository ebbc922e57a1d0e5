"""Builds the compiled part of the Python module with the project's own
CMake build (only the module target), so that pip install . gives the same
engine as the command."""

import os
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = os.path.dirname(os.path.abspath(__file__))


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = os.path.abspath(os.path.join(self.build_temp, "cmake"))
        os.makedirs(build, exist_ok=True)
        subprocess.run(["cmake", "-S", ROOT, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                        "-DKESTRA_TESTS=OFF", "-DKESTRA_PYTHON=ON",
                        f"-DPython3_EXECUTABLE={sys.executable}"], check=True)
        jobs = str(os.cpu_count() or 2)
        subprocess.run(["cmake", "--build", build, "--target", "kestra_python", "-j", jobs],
                       check=True)
        built = os.path.join(build, "python", "kestra")
        module = next(f for f in os.listdir(built) if f.startswith("_kestra") and f.endswith(".so"))
        target = self.get_ext_fullpath(ext.name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(os.path.join(built, module), target)


setup(ext_modules=[Extension("kestra._kestra", sources=[])], cmdclass={"build_ext": CMakeBuild})
