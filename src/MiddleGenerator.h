#ifndef MATHPAPER_MIDDLEGENERATOR_H_
#define MATHPAPER_MIDDLEGENERATOR_H_

#include <string>

#include "QuestionGenerator.h"

// Questions of the middle-school (初中) level.
class MiddleGenerator : public QuestionGenerator {
 public:
  MiddleGenerator() = default;
  ~MiddleGenerator() override = default;

  std::string generateQuestion() override;
};

#endif  // MATHPAPER_MIDDLEGENERATOR_H_
